import { Extension } from '@tiptap/core';
import Mention from '@tiptap/extension-mention';
import { Placeholder } from '@tiptap/extensions';
import { EditorContent, useEditor } from '@tiptap/react';
import StarterKit from '@tiptap/starter-kit';
import type { SuggestionKeyDownProps, SuggestionProps } from '@tiptap/suggestion';
import { useEffect, useMemo, useRef, useState } from 'react';
import type { Conversation, Member, Message } from '../model';
import { summaryOf } from '../conversation-cache';
import { messagePreview } from '../presentation';
import { CopyableSnippet } from './copyable-snippet';
import { DraftWriter, loadDraft } from './drafts';
import { Emoticons } from './emoticons';
import { mentionCandidates, type MentionCandidate } from './mention-suggestions';

const FOCUS_ON_OPEN_MS = 300;
const FOCUS_ON_REPLY_OR_EDIT_MS = 200;

interface OpenSuggestion {
  items: MentionCandidate[];
  index: number;
  choose(item: MentionCandidate): void;
}

/**
 * Enter sends unless a suggestion list is open or the caret is in a list; Ctrl/Cmd+Enter starts
 * a paragraph; Escape ends an edit.
 */
const SendKeys = Extension.create<{ isSuggesting(): boolean; send(): void; cancel(): boolean }>({
  name: 'sendKeys',
  priority: 1000,
  addOptions() {
    return { isSuggesting: () => false, send: () => {}, cancel: () => false };
  },
  addKeyboardShortcuts() {
    return {
      Enter: () => {
        if (this.options.isSuggesting() || this.editor.isActive('listItem')) return false;
        this.options.send();
        return true;
      },
      'Mod-Enter': () => this.editor.commands.splitBlock(),
      Escape: () => !this.options.isSuggesting() && this.options.cancel(),
    };
  },
});

/** Nothing to send: no text and no mention or snippet. */
function isBlank(html: string, text: string): boolean {
  return text.trim() === '' && !/data-type="(mention|copyable-item)"/.test(html);
}

export interface MessageComposerProps {
  conversationId: string;
  userId: string;
  conversationType: Conversation['type'];
  members: readonly Member[];
  /** The conversation is the one on screen: the editor takes the focus when it becomes so. */
  active: boolean;
  editing: Message | null;
  replyTo: Message | null;
  replyName: string;
  disabled: boolean;
  onSend(html: string): void;
  onEdit(message: Message, html: string): void;
  onCancelEdit(): void;
  onCancelReply(): void;
  onTyping(): void;
}

/**
 * The rich-text composer: right-to-left paragraphs taking their direction from their text,
 * mentions, emoticons, links and snippets, and a draft kept per person and conversation.
 */
export function MessageComposer(props: MessageComposerProps) {
  const { conversationId, userId, active, editing, replyTo, replyName, disabled } = props;
  const latest = useRef(props);
  latest.current = props;
  const drafts = useMemo(() => new DraftWriter(userId, conversationId), [userId, conversationId]);
  const suggestionRef = useRef<OpenSuggestion | null>(null);
  const [suggestion, setSuggestion] = useState<OpenSuggestion | null>(null);
  const showSuggestion = (next: OpenSuggestion | null) => {
    suggestionRef.current = next;
    setSuggestion(next);
  };
  const submit = useRef<() => void>(() => {});

  const editor = useEditor({
    extensions: [
      StarterKit.configure({
        heading: false,
        codeBlock: false,
        link: {
          openOnClick: false,
          autolink: true,
          linkOnPaste: true,
          HTMLAttributes: { target: '_blank', rel: 'noopener noreferrer nofollow' },
        },
      }),
      Placeholder.configure({ placeholder: 'پیام خود را بنویسید...' }),
      Emoticons,
      CopyableSnippet,
      Mention.configure({
        // Stored as the server and every reader expect: type, id and name, showing "@name".
        renderHTML: ({ node }) => [
          'span',
          { 'data-type': 'mention', 'data-id': node.attrs.id as string, 'data-label': node.attrs.label as string },
          `@${node.attrs.label as string}`,
        ],
        suggestion: {
          char: '@',
          items: ({ query }) => mentionCandidates(latest.current.conversationType, latest.current.members, query),
          render: () => {
            const show = (view: SuggestionProps<MentionCandidate>) =>
              showSuggestion({
                items: view.items,
                index: 0,
                choose: (item) => view.command({ id: item.id, label: item.label }),
              });
            return {
              onStart: show,
              onUpdate: show,
              onExit: () => showSuggestion(null),
              onKeyDown: ({ event }: SuggestionKeyDownProps) => {
                const open = suggestionRef.current;
                if (!open || open.items.length === 0) return false;
                if (event.key === 'ArrowDown' || event.key === 'ArrowUp') {
                  const step = event.key === 'ArrowDown' ? 1 : open.items.length - 1;
                  showSuggestion({ ...open, index: (open.index + step) % open.items.length });
                  return true;
                }
                if (event.key === 'Enter' || event.key === 'Tab') {
                  open.choose(open.items[open.index]!);
                  return true;
                }
                if (event.key === 'Escape') {
                  showSuggestion(null);
                  return true;
                }
                return false;
              },
            };
          },
        },
      }),
      SendKeys.configure({
        isSuggesting: () => (suggestionRef.current?.items.length ?? 0) > 0,
        send: () => submit.current(),
        cancel: () => {
          if (!latest.current.editing) return false;
          latest.current.onCancelEdit();
          return true;
        },
      }),
    ],
    content: loadDraft(userId, conversationId),
    editable: !disabled,
    editorProps: {
      attributes: { role: 'textbox', 'aria-label': 'متن پیام', 'aria-multiline': 'true', dir: 'rtl', class: 'chat-editor' },
    },
    onUpdate: ({ editor: changed }) => {
      latest.current.onTyping();
      if (!latest.current.editing) drafts.changed(changed.getHTML());
    },
  });

  submit.current = () => {
    if (!editor || disabled) return;
    const html = editor.getHTML();
    if (isBlank(html, editor.getText())) return;
    if (latest.current.editing) {
      latest.current.onEdit(latest.current.editing, html);
    } else {
      latest.current.onSend(html);
      drafts.discard();
    }
    editor.commands.clearContent(false);
  };

  useEffect(() => editor?.setEditable(!disabled, false), [editor, disabled]);

  // An edit puts the message in the editor, keeping the draft aside; ending it brings the draft back.
  const wasEditing = useRef(false);
  useEffect(() => {
    if (!editor) return;
    if (editing) {
      drafts.flush();
      editor.commands.setContent(editing.content, { emitUpdate: false });
    } else if (wasEditing.current) {
      editor.commands.setContent(loadDraft(userId, conversationId), { emitUpdate: false });
    }
    wasEditing.current = editing !== null;
  }, [editor, editing, drafts, userId, conversationId]);

  useEffect(() => {
    if (!editor || !(editing || replyTo)) return;
    const timer = setTimeout(() => editor.commands.focus('end'), FOCUS_ON_REPLY_OR_EDIT_MS);
    return () => clearTimeout(timer);
  }, [editor, editing, replyTo]);

  useEffect(() => {
    if (!editor || !active) return;
    const timer = setTimeout(() => editor.commands.focus('end'), FOCUS_ON_OPEN_MS);
    return () => clearTimeout(timer);
  }, [editor, active]);

  // A hidden page may never come back: what is pending is written now.
  useEffect(() => {
    const flushWhenHidden = () => {
      if (document.visibilityState === 'hidden') drafts.flush();
    };
    const flush = () => drafts.flush();
    window.addEventListener('pagehide', flush);
    document.addEventListener('visibilitychange', flushWhenHidden);
    return () => {
      window.removeEventListener('pagehide', flush);
      document.removeEventListener('visibilitychange', flushWhenHidden);
      drafts.flush();
    };
  }, [drafts]);

  return (
    <div className="chat-composer">
      {editing && (
        <div className="chat-composer-bar">
          <span className="chat-composer-bar-title">ویرایش پیام</span>
          <span className="chat-composer-bar-text">{messagePreview(summaryOf(editing))}</span>
          <button type="button" onClick={props.onCancelEdit} aria-label="انصراف از ویرایش">
            ✕
          </button>
        </div>
      )}
      {!editing && replyTo && (
        <div className="chat-composer-bar">
          <span className="chat-composer-bar-title">{replyName}</span>
          <span className="chat-composer-bar-text">{messagePreview(summaryOf(replyTo))}</span>
          <button type="button" onClick={props.onCancelReply} aria-label="انصراف از پاسخ">
            ✕
          </button>
        </div>
      )}
      {suggestion && suggestion.items.length > 0 && (
        <ul className="chat-suggestions" role="listbox" aria-label="پیشنهادها">
          {suggestion.items.map((item, index) => (
            <li
              key={item.id}
              role="option"
              aria-selected={index === suggestion.index}
              onMouseDown={(event) => {
                event.preventDefault();
                suggestion.choose(item);
              }}
            >
              {item.label}
            </li>
          ))}
        </ul>
      )}
      <div className="chat-composer-row">
        <EditorContent editor={editor} className="chat-editor-frame" />
        <button type="button" disabled={disabled} onClick={() => submit.current()}>
          {editing ? 'ذخیره' : 'ارسال'}
        </button>
      </div>
    </div>
  );
}
