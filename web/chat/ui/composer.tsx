import { useEffect, useState, type FormEvent, type KeyboardEvent } from 'react';
import type { Message } from '../model';
import { plainText } from '../presentation';

function escapeHtml(text: string): string {
  return text.replaceAll('&', '&amp;').replaceAll('<', '&lt;').replaceAll('>', '&gt;').replaceAll('"', '&quot;');
}

/** Plain text as the HTML body messages carry: one paragraph per line. */
export function textToHtml(text: string): string {
  return text
    .trim()
    .split('\n')
    .map((line) => `<p>${escapeHtml(line)}</p>`)
    .join('');
}

/** A plain-text composer: sends on Enter, and edits a message in place when one is chosen. */
export function Composer({
  editing,
  disabled,
  onSend,
  onEdit,
  onCancelEdit,
  onTyping,
}: {
  editing: Message | null;
  disabled: boolean;
  onSend(html: string): void;
  onEdit(message: Message, html: string): void;
  onCancelEdit(): void;
  onTyping(): void;
}) {
  const [text, setText] = useState('');
  useEffect(() => setText(editing ? plainText(editing.content) : ''), [editing]);

  const submit = (event?: FormEvent) => {
    event?.preventDefault();
    if (!text.trim()) return;
    if (editing) onEdit(editing, textToHtml(text));
    else onSend(textToHtml(text));
    setText('');
  };
  const onKeyDown = (event: KeyboardEvent<HTMLTextAreaElement>) => {
    if (event.key === 'Enter' && !event.shiftKey) submit(event);
    if (event.key === 'Escape' && editing) onCancelEdit();
  };

  return (
    <form className="chat-composer" onSubmit={submit}>
      <textarea
        aria-label="متن پیام"
        value={text}
        disabled={disabled}
        rows={2}
        onChange={(event) => {
          setText(event.target.value);
          onTyping();
        }}
        onKeyDown={onKeyDown}
      />
      <button type="submit" disabled={disabled}>
        {editing ? 'ذخیره' : 'ارسال'}
      </button>
      {editing && (
        <button type="button" onClick={onCancelEdit}>
          انصراف
        </button>
      )}
    </form>
  );
}
