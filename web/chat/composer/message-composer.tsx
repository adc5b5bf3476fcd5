import { Smile, X } from 'lucide-react';
import { EmojiText } from '../../core/emoji';
import { Extension } from '@tiptap/core';
import Mention from '@tiptap/extension-mention';
import { Placeholder } from '@tiptap/extensions';
import { EditorContent, useEditor } from '@tiptap/react';
import StarterKit from '@tiptap/starter-kit';
import { PluginKey } from '@tiptap/pm/state';
import Suggestion, { type SuggestionKeyDownProps, type SuggestionOptions, type SuggestionProps } from '@tiptap/suggestion';
import { useEffect, useMemo, useRef, useState } from 'react';
import { ComposerItems } from '../attachments/composer-items';
import { AttachButton, useDrivePicking, useFilePicking } from '../attachments/file-picking';
import type { Attachment } from '../attachments/model';
import { useUploadManager } from '../attachments/upload-manager';
import { VoiceRecorder } from '../attachments/voice-recorder';
import type { Conversation, Member, Message } from '../model';
import { summaryOf } from '../conversation-cache';
import { messagePreview } from '../presentation';
import { CopyableSnippet } from './copyable-snippet';
import { DraftWriter, loadDraft } from './drafts';
import { loadEmojiIndex, suggestEmoji, type EmojiEntry } from './emoji-index';
import { EmojiPicker } from './emoji-picker';
import { Emoticons } from './emoticons';
import { mentionCandidates, type MentionCandidate } from './mention-suggestions';
import { PreviewText } from '../ui/preview-text';

const FOCUS_ON_OPEN_MS = 300;
const FOCUS_ON_REPLY_OR_EDIT_MS = 200;

interface SuggestionOption {
  key: string;
  label: string;
}

interface OpenSuggestion {
  options: SuggestionOption[];
  index: number;
  choose(index: number): void;
}

/** Shows a suggestion list in the composer and lets the keyboard move through it and choose. */
function suggestionRenderer<T>(show: (open: OpenSuggestion | null) => void, current: () => OpenSuggestion | null, optionOf: (item: T) => SuggestionOption) {
  return () => {
    const present = (view: SuggestionProps<T>) =>
      show({ options: view.items.map(optionOf), index: 0, choose: (index) => view.command(view.items[index] as never) });
    return {
      onStart: present,
      onUpdate: present,
      onExit: () => show(null),
      onKeyDown: ({ event }: SuggestionKeyDownProps) => {
        const open = current();
        if (!open || open.options.length === 0) return false;
        if (event.key === 'ArrowDown' || event.key === 'ArrowUp') {
          const step = event.key === 'ArrowDown' ? 1 : open.options.length - 1;
          show({ ...open, index: (open.index + step) % open.options.length });
          return true;
        }
        if (event.key === 'Enter' || event.key === 'Tab') {
          open.choose(open.index);
          return true;
        }
        if (event.key === 'Escape') {
          show(null);
          return true;
        }
        return false;
      },
    };
  };
}

/** `:` and a shortcode suggests emoji; choosing one puts it in place of what was typed. */
const EmojiSuggestion = Extension.create<{ render: SuggestionOptions<EmojiEntry>['render'] }>({
  name: 'emojiSuggestion',
  addOptions() {
    return { render: undefined };
  },
  addProseMirrorPlugins() {
    return [
      Suggestion<EmojiEntry>({
        editor: this.editor,
        char: ':',
        pluginKey: new PluginKey('emojiSuggestion'),
        items: async ({ query }) => suggestEmoji(await loadEmojiIndex(), query),
        command: ({ editor, range, props }) => editor.chain().focus().insertContentAt(range, props.emoji).run(),
        render: this.options.render,
      }),
    ];
  },
});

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
  /** The text, the uploaded files' ids and their records for the message shown at once. */
  onSend(html: string, attachmentIds?: string[], optimisticAttachments?: Attachment[]): void;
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
  const [pickingEmoji, setPickingEmoji] = useState(false);
  const files = useFilePicking({ conversationId, replyTo, onSent: () => latest.current.onCancelReply() });
  const filesRef = useRef(files);
  filesRef.current = files;
  const [dropping, setDropping] = useState(false);
  const { manager: uploads, items } = useUploadManager();
  const drive = useDrivePicking({ waiting: items.length, addTransferred: (attachments) => uploads.addTransferred(attachments) });
  const [empty, setEmpty] = useState(true);
  /** A recorded voice note is sent by itself once every item has finished uploading. */
  const sendWhenUploaded = useRef(false);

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
          render: suggestionRenderer<MentionCandidate>(showSuggestion, () => suggestionRef.current, (item) => ({ key: item.id, label: item.label })),
        },
      }),
      EmojiSuggestion.configure({
        render: suggestionRenderer<EmojiEntry>(showSuggestion, () => suggestionRef.current, (entry) => ({
          key: entry.emoji,
          label: `${entry.emoji} :${entry.shortcodes[0] ?? entry.tags[0] ?? ''}:`,
        })),
      }),
      SendKeys.configure({
        isSuggesting: () => (suggestionRef.current?.options.length ?? 0) > 0,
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
      // Pasted files go to the file-send dialog instead of the text.
      handlePaste: (_view, event) => {
        const pasted = [...(event.clipboardData?.files ?? [])];
        if (pasted.length === 0) return false;
        filesRef.current.accept(pasted);
        return true;
      },
    },
    onUpdate: ({ editor: changed }) => {
      latest.current.onTyping();
      if (!latest.current.editing) drafts.changed(changed.getHTML());
    },
  });

  submit.current = () => {
    if (!editor || disabled || uploads.hasInFlight) return;
    const html = editor.getHTML();
    const blank = isBlank(html, editor.getText());
    if (latest.current.editing) {
      if (blank) return;
      latest.current.onEdit(latest.current.editing, html);
    } else {
      const attachmentIds = uploads.readyIds;
      if (blank && attachmentIds.length === 0) return;
      latest.current.onSend(blank ? '' : html, attachmentIds, uploads.readyAttachments);
      uploads.reset();
      drafts.discard();
    }
    editor.commands.clearContent(false);
  };

  // Whether there is text decides between the send button and the voice recorder.
  useEffect(() => {
    if (!editor) return;
    // Read from the document itself: transactions also come while the editor is being set up or torn down.
    const measure = () => {
      if (editor.isDestroyed) return;
      const { doc } = editor.state;
      let atoms = false;
      doc.descendants((node) => {
        if (node.type.name === 'mention' || node.type.name === 'copyableItem') atoms = true;
        return !atoms;
      });
      setEmpty(doc.textContent.trim() === '' && !atoms);
    };
    measure();
    editor.on('transaction', measure);
    return () => void editor.off('transaction', measure);
  }, [editor]);

  useEffect(() => {
    if (!sendWhenUploaded.current || items.length === 0 || uploads.hasInFlight) return;
    sendWhenUploaded.current = false;
    if (items.some((item) => item.status === 'error' || item.status === 'canceled')) return;
    submit.current();
  }, [items, uploads]);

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
    <div
      className="chat-composer"
      onDragOver={(event) => {
        if (!event.dataTransfer.types.includes('Files') || disabled) return;
        event.preventDefault();
        setDropping(true);
      }}
      onDragLeave={() => setDropping(false)}
      onDrop={(event) => {
        if (event.dataTransfer.files.length === 0 || disabled) return;
        event.preventDefault();
        setDropping(false);
        files.accept([...event.dataTransfer.files]);
      }}
    >
      {dropping && <div className="chat-drop-overlay">رها کنید برای ارسال…</div>}
      {files.element}
      {drive.element}
      {editing && (
        <div className="chat-composer-bar">
          <span className="chat-composer-bar-title">ویرایش پیام</span>
          <span className="chat-composer-bar-text">
            <PreviewText text={messagePreview(summaryOf(editing))} size={16} />
          </span>
          <button type="button" onClick={props.onCancelEdit} aria-label="انصراف از ویرایش" title="انصراف از ویرایش">
            <X size={16} aria-hidden />
          </button>
        </div>
      )}
      {!editing && replyTo && (
        <div className="chat-composer-bar">
          <span className="chat-composer-bar-title">{replyName}</span>
          <span className="chat-composer-bar-text">
            <PreviewText text={messagePreview(summaryOf(replyTo))} size={16} />
          </span>
          <button type="button" onClick={props.onCancelReply} aria-label="انصراف از پاسخ" title="انصراف از پاسخ">
            <X size={16} aria-hidden />
          </button>
        </div>
      )}
      {suggestion && suggestion.options.length > 0 && (
        <ul className="chat-suggestions" role="listbox" aria-label="پیشنهادها">
          {suggestion.options.map((option, index) => (
            <li
              key={option.key}
              role="option"
              aria-selected={index === suggestion.index}
              onMouseDown={(event) => {
                event.preventDefault();
                suggestion.choose(index);
              }}
            >
              <EmojiText text={option.label} />
            </li>
          ))}
        </ul>
      )}
      {pickingEmoji && (
        <EmojiPicker
          onPick={(emoji) => {
            editor?.chain().focus().insertContent(emoji).run();
          }}
        />
      )}
      <ComposerItems items={items} onRemove={(localId) => uploads.remove(localId)} />
      <div className="chat-composer-row">
        <AttachButton
          onUpload={files.pick}
          onPickFromDrive={drive.open}
          driveDisabled={drive.full}
          disabled={disabled || editing !== null}
        />
        <button
          type="button"
          className="chat-emoji-button"
          aria-label="اموجی"
          aria-expanded={pickingEmoji}
          title="اموجی"
          onClick={() => setPickingEmoji((open) => !open)}
        >
          <Smile size={20} aria-hidden />
        </button>
        <EditorContent editor={editor} className="chat-editor-frame" />
        {!editing && empty && items.length === 0 ? (
          <VoiceRecorder
            disabled={disabled}
            onRecorded={(file, meta) => {
              sendWhenUploaded.current = true;
              void uploads.addPrepared(file, meta);
            }}
          />
        ) : (
          <button type="button" disabled={disabled} onClick={() => submit.current()}>
            {editing ? 'ذخیره' : 'ارسال'}
          </button>
        )}
      </div>
    </div>
  );
}
