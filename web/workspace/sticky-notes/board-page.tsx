import { useCallback, useEffect, useMemo, useRef, useState } from 'react';
import { useTheme } from '../../core/shell/theme';
import { bringToFront, useFrontNote } from './board-state';
import { clampPosition, type Area } from './geometry';
import type { NoteChange, StickyNote } from './model';
import { KeyboardHint, NoteCard } from './note-card';
import type { NoteCommands } from './note-menus';
import { startSaveRounds } from './save-rounds';
import { useNoteCommands } from './use-note-commands';
import { useStickyNotes } from './use-notes';
import './sticky-notes.css';

export const RECLAMP_DELAY_MS = 200;

/** The size of the board element, followed 200 ms after the window stops resizing. */
function useBoardSize(board: React.RefObject<HTMLElement | null>): Area | null {
  const [size, setSize] = useState<Area | null>(null);
  useEffect(() => {
    const measure = () => {
      const element = board.current;
      if (element) setSize({ width: element.clientWidth, height: element.clientHeight });
    };
    measure();
    let timer: ReturnType<typeof setTimeout> | undefined;
    const onResize = () => {
      clearTimeout(timer);
      timer = setTimeout(measure, RECLAMP_DELAY_MS);
    };
    window.addEventListener('resize', onResize);
    return () => {
      clearTimeout(timer);
      window.removeEventListener('resize', onResize);
    };
  }, [board]);
  return size;
}

/** The sticky-note board: the active notes as cards over the page. */
export function StickyBoardPage() {
  const { notes, query, saver, refusals } = useStickyNotes();
  const { resolvedTheme } = useTheme();
  const front = useFrontNote();
  const boardRef = useRef<HTMLDivElement>(null);
  const board = useBoardSize(boardRef);
  const { commandsFor, dialogs } = useNoteCommands();
  useEffect(() => startSaveRounds(saver), [saver]);

  const active = useMemo(() => notes.filter((note) => note.isActive), [notes]);

  // On first show and after a resize, a card outside the board is moved back in and saved.
  useEffect(() => {
    if (!board || board.width === 0 || board.height === 0) return;
    for (const note of active) {
      const at = clampPosition({ ...note.position, ...note.size }, board);
      if (at.x !== note.position.x || at.y !== note.position.y) saver.change(note.id, { position: at }, { quiet: true });
    }
  }, [board, active, saver]);

  const commandCache = useRef(new WeakMap<StickyNote, NoteCommands>());
  const commandsOf = (note: StickyNote) => {
    let commands = commandCache.current.get(note);
    if (!commands) {
      commands = commandsFor(note);
      commandCache.current.set(note, commands);
    }
    return commands;
  };
  useEffect(() => {
    commandCache.current = new WeakMap();
  }, [commandsFor]);

  const onChange = useCallback((id: string, change: NoteChange) => saver.change(id, change), [saver]);
  const onGesture = useCallback((active: boolean) => saver.hold(active), [saver]);
  const onDiscard = useCallback((id: string) => saver.discard(id), [saver]);

  return (
    <div className="sticky-board" ref={boardRef} role="region" aria-label="بورد نوت‌ها">
      {query.isPending && <p className="sticky-board-message">در حال بارگذاری نوت‌ها...</p>}
      {query.isError && (
        <p className="sticky-board-message" role="alert">
          نوت‌ها بارگذاری نشد.{' '}
          <button type="button" className="btn" onClick={() => void query.refetch()}>
            تلاش مجدد
          </button>
        </p>
      )}
      {query.isSuccess && active.length === 0 && (
        <p className="sticky-board-message">{notes.length === 0 ? 'نوتی وجود ندارد. از فهرست کناری «افزودن نوت» را بزنید.' : 'همهٔ نوت‌ها پنهان هستند.'}</p>
      )}
      {board &&
        active.map((note) => (
          <NoteCard
            key={note.id}
            note={note}
            front={front === note.id}
            theme={resolvedTheme}
            board={board}
            commands={commandsOf(note)}
            drafts={saver}
            refusal={refusals.get(note.id)}
            onDiscard={onDiscard}
            onFront={bringToFront}
            onChange={onChange}
            onGesture={onGesture}
          />
        ))}
      <KeyboardHint />
      {dialogs}
    </div>
  );
}

export const Component = StickyBoardPage;
