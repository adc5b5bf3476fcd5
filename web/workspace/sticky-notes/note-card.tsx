import { ExternalLink, ListTodo, RefreshCw, Send, Type, X } from 'lucide-react';
import { memo, useRef, type KeyboardEvent as ReactKeyboardEvent, type PointerEvent as ReactPointerEvent } from 'react';
import { clampPosition, keyboardStep, resizeFromCorner, resizeFromTop, type Area } from './geometry';
import { displayTitle, isTodoBody, shownColors, toRichBody, toTodoBody, type NoteChange, type StickyNote } from './model';
import { MoreOptionsMenu, NoteContextMenu, type NoteCommands } from './note-menus';
import { RichEditor } from './rich-editor';
import type { DraftHolder } from './note-saver';
import { TodoList } from './todo-list';

interface NoteCardProps {
  note: StickyNote;
  front: boolean;
  theme: 'light' | 'dark';
  board: Area;
  commands: NoteCommands;
  /** Where the rich editor announces text it has not handed on yet. */
  drafts: DraftHolder;
  /** Why the server refused this note's unsaved change, if it did. */
  refusal?: string | undefined;
  /** Gives up the refused change. */
  onDiscard(id: string): void;
  onFront(id: string): void;
  onChange(id: string, change: NoteChange): void;
  /** Told when a drag or resize starts and ends, so no save round runs in between. */
  onGesture(active: boolean): void;
}

const NOT_FROM = 'button, input, a, textarea, select, [role="menuitem"]';

/** The board's one hidden text that tells how a focused card moves by keyboard (`KeyboardHint`). */
export const KEYBOARD_HINT_ID = 'sticky-card-keys';

/** How a focused card moves and resizes by keyboard, read out with each card. */
export function KeyboardHint() {
  return (
    <p id={KEYBOARD_HINT_ID} className="visually-hidden">
      کلیدهای جهت‌نما نوت را ۱۰ پیکسل جابه‌جا می‌کنند و همراه Shift یک پیکسل. Alt با کلیدهای جهت‌نما اندازهٔ نوت را تغییر می‌دهد.
    </p>
  );
}

/**
 * One note on the board. Moving and resizing change the element's style directly while the
 * pointer moves, and hand the result on once when it is released.
 */
export const NoteCard = memo(function NoteCard({ note, front, theme, board, commands, drafts, refusal, onDiscard, onFront, onChange, onGesture }: NoteCardProps) {
  const card = useRef<HTMLElement>(null);
  const colors = shownColors(note.colors, theme);
  const todo = isTodoBody(note.body);
  const title = displayTitle(note);

  const track = (event: ReactPointerEvent, move: (dx: number, dy: number) => Partial<StickyNote['position'] & StickyNote['size']>, finish: (box: Partial<StickyNote['position'] & StickyNote['size']>) => void) => {
    if (event.button !== 0) return;
    event.preventDefault();
    const target = event.currentTarget as HTMLElement;
    target.setPointerCapture(event.pointerId);
    const startX = event.clientX;
    const startY = event.clientY;
    let last: Partial<StickyNote['position'] & StickyNote['size']> = {};
    onGesture(true);
    const element = card.current!;
    const style = element.style;
    element.classList.add('moving');
    // The card moves on its own layer (a transform), so the cards under it are not painted again.
    const onMove = (moved: PointerEvent) => {
      last = move(moved.clientX - startX, moved.clientY - startY);
      const dx = last.x === undefined ? 0 : last.x - box.x;
      const dy = last.y === undefined ? 0 : last.y - box.y;
      style.transform = dx || dy ? `translate(${dx}px, ${dy}px)` : '';
      if (last.width !== undefined) style.width = `${last.width}px`;
      if (last.height !== undefined) style.height = `${last.height}px`;
    };
    const onUp = () => {
      target.removeEventListener('pointermove', onMove);
      target.removeEventListener('pointerup', onUp);
      target.removeEventListener('pointercancel', onUp);
      if (last.x !== undefined) style.left = `${last.x}px`;
      if (last.y !== undefined) style.top = `${last.y}px`;
      style.transform = '';
      element.classList.remove('moving');
      if (Object.keys(last).length > 0) finish(last);
      onGesture(false);
    };
    target.addEventListener('pointermove', onMove);
    target.addEventListener('pointerup', onUp);
    target.addEventListener('pointercancel', onUp);
  };

  const box = { ...note.position, ...note.size };
  const startDrag = (event: ReactPointerEvent) => {
    if ((event.target as Element).closest(NOT_FROM)) return;
    onFront(note.id);
    track(
      event,
      (dx, dy) => clampPosition({ ...box, x: box.x + dx, y: box.y + dy }, board),
      (at) => onChange(note.id, { position: { x: at.x!, y: at.y! } }),
    );
  };
  const startCorner = (event: ReactPointerEvent) =>
    track(
      event,
      (dx, dy) => resizeFromCorner(box, box.width + dx, box.height + dy, board),
      (size) => onChange(note.id, { size: { width: size.width!, height: size.height! } }),
    );
  const startTop = (event: ReactPointerEvent) =>
    track(
      event,
      (_dx, dy) => resizeFromTop(box, box.y + dy, board),
      (at) => onChange(note.id, { position: { x: box.x, y: at.y! }, size: { width: box.width, height: at.height! } }),
    );

  // Arrow keys on the card itself (not in its text, list or buttons) move it, Alt and an arrow
  // resize it; each press is handed on as a finished drag is.
  const onKeyDown = (event: ReactKeyboardEvent) => {
    if (event.target !== event.currentTarget) return;
    const step = keyboardStep(box, event, board);
    if (!step) return;
    event.preventDefault();
    if ('position' in step) {
      if (step.position.x !== box.x || step.position.y !== box.y) onChange(note.id, step);
    } else if (step.size.width !== box.width || step.size.height !== box.height) {
      onChange(note.id, step);
    }
  };

  const linked = Boolean(note.chatLinkedMessageId);
  return (
    <NoteContextMenu note={note} commands={commands}>
      <article
        ref={card}
        className={`sticky-card ${front ? 'front' : ''}`}
        data-note-id={note.id}
        tabIndex={0}
        aria-label={`نوت ${title}`}
        aria-describedby={KEYBOARD_HINT_ID}
        style={{
          left: note.position.x,
          top: note.position.y,
          width: note.size.width,
          height: note.size.height,
          zIndex: front ? 10 : 9,
          background: colors.colorBody,
          color: colors.colorText,
        }}
        onPointerDownCapture={() => onFront(note.id)}
        onFocusCapture={() => onFront(note.id)}
        onKeyDown={onKeyDown}
      >
        <div className="sticky-top-edge" onPointerDown={startTop} aria-hidden />
        <header className="sticky-header" style={{ background: colors.colorHeader }} onPointerDown={startDrag}>
          <span className="sticky-title">{title}</span>
          <span className="sticky-tools">
            {linked ? (
              <>
                <button type="button" className="sticky-tool" aria-label="رفتن به پیام در گفتگو" title="رفتن به پیام در گفتگو" onClick={commands.goToMessage}>
                  <ExternalLink size={16} aria-hidden />
                </button>
                <button type="button" className="sticky-tool" aria-label="بروزرسانی محتوای چت" title="بروزرسانی محتوای چت" onClick={commands.refreshChatCopy}>
                  <RefreshCw size={16} aria-hidden />
                </button>
              </>
            ) : (
              commands.share && (
                <button type="button" className="sticky-tool" aria-label="ارسال به گفتگو" title="ارسال به گفتگو" onClick={commands.share}>
                  <Send size={16} aria-hidden />
                </button>
              )
            )}
            <button
              type="button"
              className="sticky-tool"
              aria-label={todo ? 'تبدیل به متن' : 'تبدیل به لیست کارها'}
              title={todo ? 'تبدیل به متن' : 'تبدیل به لیست کارها'}
              onClick={() => onChange(note.id, { body: todo ? toRichBody(note.body) : toTodoBody(note.body) })}
            >
              {todo ? <Type size={16} aria-hidden /> : <ListTodo size={16} aria-hidden />}
            </button>
            <MoreOptionsMenu note={note} commands={commands} />
            <button type="button" className="sticky-tool" aria-label="پنهان کردن نوت" title="پنهان کردن نوت" onClick={() => onChange(note.id, { isActive: false })}>
              <X size={16} aria-hidden />
            </button>
          </span>
        </header>
        <div className="sticky-body">
          {todo ? (
            <TodoList body={note.body} onChange={(body) => onChange(note.id, { body })} />
          ) : (
            <RichEditor key={`${note.id}-rich`} body={note.body} label={`متن نوت ${title}`} drafts={drafts} onChange={(body) => onChange(note.id, { body })} />
          )}
        </div>
        {refusal && (
          <div className="sticky-refusal" role="alert">
            <span>{`تغییر این نوت ذخیره نشد: ${refusal}`}</span>
            <button type="button" className="btn" onClick={() => onDiscard(note.id)}>
              دور انداختن تغییر
            </button>
          </div>
        )}
        <div className="sticky-corner" onPointerDown={startCorner} aria-hidden />
      </article>
    </NoteContextMenu>
  );
});
