import { apiErrorStatus } from '../../core/api/api-error';

/** Unsaved notes are sent this long after the last change. */
export const FLUSH_DELAY_MS = 600;
/** A save that failed for a passing reason (no answer, a server fault) is tried again after this. */
export const RETRY_DELAY_MS = 5000;

/** Answers that will not change on a retry: the day is gone or the note is refused. */
const FINAL_FAILURES = new Set([404, 410, 422]);

export interface DayNoteSaverDeps {
  put(date: string, content: string): Promise<unknown>;
  /** The server holds this content for the day now. */
  saved(date: string, content: string): void;
  /** Reads of the notes that started before a save would bring back older text: stop them. */
  cancelReads(): void;
  /** Every save of a round has answered: read the notes again. */
  refetch(): void;
  setTimer?(run: () => void, ms: number): unknown;
  clearTimer?(handle: unknown): void;
}

/**
 * The day notes typed and not yet saved, by Gregorian day. A change is kept at once and sent
 * 600 ms after the last one. Each day has at most one save in flight: a change made meanwhile
 * waits for that answer and is sent right after it, so an older save can never land last. A
 * saved note leaves the map only if it was not changed meanwhile. A day the server no longer
 * has or refuses (404, 410, 422) is dropped and the notes are read again; other failures stay
 * and are tried again later.
 */
export class DayNoteSaver {
  readonly #deps: DayNoteSaverDeps;
  readonly #pending = new Map<string, string>();
  readonly #inFlight = new Map<string, Promise<void>>();
  readonly #listeners = new Set<() => void>();
  #snapshot: ReadonlyMap<string, string> = new Map();
  #timer: unknown = null;
  #retryNeeded = false;

  constructor(deps: DayNoteSaverDeps) {
    this.#deps = deps;
  }

  /** The unsaved notes; a new object after every change (for `useSyncExternalStore`). */
  get pending(): ReadonlyMap<string, string> {
    return this.#snapshot;
  }

  hasPending(): boolean {
    return this.#pending.size > 0;
  }

  subscribe = (listener: () => void): (() => void) => {
    this.#listeners.add(listener);
    return () => this.#listeners.delete(listener);
  };

  edit(date: string, content: string): void {
    this.#pending.set(date, content);
    this.#changed();
    this.#schedule(FLUSH_DELAY_MS);
  }

  /** Sends every unsaved day that has no save in flight; resolves once all saves so far have answered. */
  flush(): Promise<void> {
    this.#cancelTimer();
    for (const [date, content] of this.#pending) if (!this.#inFlight.has(date)) this.#send(date, content);
    return Promise.all([...this.#inFlight.values()]).then(() => undefined);
  }

  #send(date: string, content: string): void {
    this.#deps.cancelReads();
    const saving = this.#deps
      .put(date, content)
      .then(
        () => {
          this.#deps.saved(date, content);
          this.#settle(date, content);
        },
        (error: unknown) => {
          console.warn('Save day note error:', date, error);
          if (FINAL_FAILURES.has(apiErrorStatus(error))) this.#settle(date, content);
          else this.#retryNeeded = true;
        },
      )
      .then(() => {
        this.#inFlight.delete(date);
        const newer = this.#pending.get(date);
        if (newer !== undefined && newer !== content && !this.#retryNeeded && this.#timer === null) {
          this.#send(date, newer);
          return;
        }
        if (this.#inFlight.size > 0) return;
        this.#deps.refetch();
        if (this.#retryNeeded && this.#pending.size > 0 && this.#timer === null) this.#schedule(RETRY_DELAY_MS);
        this.#retryNeeded = false;
      });
    this.#inFlight.set(date, saving);
  }

  /** The day's sent content is done with: forgotten unless it was changed meanwhile. */
  #settle(date: string, content: string): void {
    if (this.#pending.get(date) !== content) return;
    this.#pending.delete(date);
    this.#changed();
  }

  #schedule(ms: number): void {
    this.#cancelTimer();
    const set = this.#deps.setTimer ?? ((run: () => void, delay: number) => setTimeout(run, delay));
    this.#timer = set(() => {
      this.#timer = null;
      void this.flush();
    }, ms);
  }

  #cancelTimer(): void {
    if (this.#timer === null) return;
    (this.#deps.clearTimer ?? ((handle: unknown) => clearTimeout(handle as ReturnType<typeof setTimeout>)))(this.#timer);
    this.#timer = null;
  }

  #changed(): void {
    this.#snapshot = new Map(this.#pending);
    for (const listener of this.#listeners) listener();
  }
}
