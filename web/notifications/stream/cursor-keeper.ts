import { isCursor } from './cursor';

/** Where a person's acknowledged stream cursor of an organization is kept between page loads. */
export const CURSOR_KEY_PREFIX = 'braxo-desktop-notification-cursor:';
/** How long a moved cursor waits before it is written (a burst of acknowledgements writes once). */
export const CURSOR_WRITE_DELAY_MS = 250;

export interface CursorStorage {
  getItem(key: string): string | null;
  setItem(key: string, value: string): void;
}

export interface CursorKeeper {
  /** The cursor the last page load acknowledged, or undefined. */
  readonly initial: string | undefined;
  moved(cursor: string): void;
  /** Writes a moved cursor now. */
  flush(): void;
}

export const cursorKey = (organizationId: string, personId: string) => `${CURSOR_KEY_PREFIX}${organizationId}:${personId}`;

/**
 * Keeps one stream's acknowledged cursor in local storage, so a reloaded page resumes where the
 * last one was rather than jumping to the server's newest event and skipping what came between.
 * It is written a moment after it moves, or when the page goes away first; a cursor a little behind
 * only makes the server send again events the event store already knows.
 */
export function keepCursor(
  organizationId: string,
  personId: string,
  options: { storage?: CursorStorage | null; events?: Pick<Window, 'addEventListener' | 'removeEventListener'> | null } = {},
): CursorKeeper {
  const storage = options.storage === undefined ? globalThis.localStorage ?? null : options.storage;
  const events = options.events === undefined ? (typeof window === 'undefined' ? null : window) : options.events;
  const key = cursorKey(organizationId, personId);
  let stored: string | undefined;
  try {
    const value = storage?.getItem(key);
    if (isCursor(value)) stored = value;
  } catch {
    // Unreadable storage: start as a first connection would.
  }
  let latest: string | null = null;
  let timer: ReturnType<typeof setTimeout> | null = null;

  const flush = () => {
    if (timer !== null) clearTimeout(timer);
    timer = null;
    events?.removeEventListener('pagehide', flush);
    if (latest === null) return;
    try {
      storage?.setItem(key, latest);
    } catch (error) {
      console.warn('Notification cursor save failed:', error);
    }
    latest = null;
  };

  return {
    initial: stored,
    moved(cursor) {
      latest = cursor;
      if (timer !== null) return;
      timer = setTimeout(flush, CURSOR_WRITE_DELAY_MS);
      // A page closed before the write still leaves the cursor behind.
      events?.addEventListener('pagehide', flush);
    },
    flush,
  };
}
