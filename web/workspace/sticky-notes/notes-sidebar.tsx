import { useQueryClient } from '@tanstack/react-query';
import { Eye, EyeOff, MessageSquareShare, Plus, Trash2 } from 'lucide-react';
import { useState } from 'react';
import { useNavigate } from 'react-router-dom';
import { bringToFront } from './board-state';
import { displayTitle, TITLE_MAX_LENGTH, type StickyNote } from './model';
import { useNoteCommands } from './use-note-commands';
import { addNote, useStickyNotes } from './use-notes';
import './sticky-notes.css';

function InlineTitle({ note, onSave, onDone }: { note: StickyNote; onSave(title: string): void; onDone(): void }) {
  const [value, setValue] = useState(note.title ?? '');
  const save = () => {
    const title = value.trim();
    if (title !== (note.title ?? '').trim()) onSave(title);
    onDone();
  };
  return (
    <input
      className="sticky-side-input"
      autoFocus
      value={value}
      maxLength={TITLE_MAX_LENGTH}
      aria-label="عنوان نوت"
      placeholder={displayTitle(note)}
      onChange={(event) => setValue(event.target.value)}
      onBlur={save}
      onKeyDown={(event) => {
        if (event.key === 'Enter') save();
        if (event.key === 'Escape') onDone();
      }}
    />
  );
}

/** The side list of every note: show, hide, rename, delete, and the chat link. */
export function NotesSidebar() {
  const client = useQueryClient();
  const navigate = useNavigate();
  const { notes, query } = useStickyNotes();
  const { commandsFor, dialogs, saver } = useNoteCommands();
  const [editing, setEditing] = useState<string | null>(null);
  const [adding, setAdding] = useState(false);

  const choose = (note: StickyNote) => {
    if (!note.isActive) saver.change(note.id, { isActive: true });
    bringToFront(note.id);
    if (window.location.pathname !== '/panel/sticky-note') navigate('/panel/sticky-note');
  };

  return (
    <div className="sticky-side">
      <button
        type="button"
        className="btn btn-primary sticky-add"
        disabled={adding}
        onClick={async () => {
          setAdding(true);
          await addNote(client);
          setAdding(false);
        }}
      >
        <Plus size={16} aria-hidden /> افزودن نوت
      </button>
      {query.isPending && <p className="sticky-side-muted">در حال بارگذاری...</p>}
      {query.isSuccess && notes.length === 0 && <p className="sticky-side-muted">نوتی وجود ندارد</p>}
      <ul className="sticky-side-list" aria-label="نوت‌ها">
        {notes.map((note) => {
          const commands = commandsFor(note);
          const title = displayTitle(note);
          return (
            <li key={note.id} className={`sticky-side-row ${note.isActive ? '' : 'hidden-note'}`}>
              <span className="sticky-swatch" style={{ background: note.colors.colorHeader }} aria-hidden />
              {editing === note.id ? (
                <InlineTitle note={note} onSave={(value) => saver.change(note.id, { title: value })} onDone={() => setEditing(null)} />
              ) : (
                <button type="button" className="sticky-side-title" title="برای تغییر نام دوبار کلیک کنید" onClick={() => choose(note)} onDoubleClick={() => setEditing(note.id)}>
                  {title}
                </button>
              )}
              {(commands.goToMessage ?? commands.share) && (
                <button
                  type="button"
                  className="sticky-tool"
                  aria-label={commands.goToMessage ? 'رفتن به پیام در گفتگو' : 'ارسال به گفتگو'}
                  title={commands.goToMessage ? 'رفتن به پیام در گفتگو' : 'ارسال به گفتگو'}
                  onClick={commands.goToMessage ?? commands.share}
                >
                  <MessageSquareShare size={16} aria-hidden />
                </button>
              )}
              <button
                type="button"
                className="sticky-tool"
                aria-label={note.isActive ? 'پنهان کردن نوت' : 'نمایش نوت'}
                title={note.isActive ? 'پنهان کردن نوت' : 'نمایش نوت'}
                onClick={commands.toggleShown}
              >
                {note.isActive ? <EyeOff size={16} aria-hidden /> : <Eye size={16} aria-hidden />}
              </button>
              <button type="button" className="sticky-tool" aria-label={`حذف نوت ${title}`} title="حذف نوت" onClick={commands.remove}>
                <Trash2 size={16} aria-hidden />
              </button>
            </li>
          );
        })}
      </ul>
      {dialogs}
    </div>
  );
}

export default NotesSidebar;
