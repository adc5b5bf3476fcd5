import { Check, Square, StickyNote } from 'lucide-react';
import { useMemo } from 'react';
import { sanitizeMessageHtml } from '../../core/html/sanitize';
import type { NoteEmbed } from '../../workspace/sticky-notes/embed';
import { parseTodo } from '../../workspace/sticky-notes/model';

/** A sticky note posted into chat, drawn as a small card in the note's colours. */
export function StickyNoteCard({ embed }: { embed: NoteEmbed }) {
  const html = useMemo(() => (embed.mode === 'rich' ? sanitizeMessageHtml(embed.body) : ''), [embed]);
  const title = embed.title || 'یادداشت';
  return (
    <div
      className="sticky-chat-card"
      role="group"
      aria-label={`نوت ${title}`}
      style={{ width: embed.width, maxHeight: embed.height * 1.5, background: embed.colors.colorBody, color: embed.colors.colorText }}
    >
      <header style={{ background: embed.colors.colorHeader }}>
        <StickyNote size={16} aria-hidden />
        <span>{title}</span>
      </header>
      {embed.mode === 'todo' ? (
        <ul className="sticky-chat-body">
          {parseTodo(embed.body).map((item, index) => (
            <li key={index} className={item.done ? 'done' : ''}>
              {item.done ? <Check size={14} aria-label="انجام‌شده" /> : <Square size={14} aria-label="انجام‌نشده" />}
              <span>{item.text}</span>
            </li>
          ))}
        </ul>
      ) : (
        <div className="sticky-chat-body" dangerouslySetInnerHTML={{ __html: html }} />
      )}
    </div>
  );
}
