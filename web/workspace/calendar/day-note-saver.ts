import { apiErrorMessage, apiErrorStatus } from '../../core/api/api-error';

/** Unsaved notes are sent this long after the last change. */
export const FLUSH_DELAY_MS = 600;
/** A save that failed for a passing reason (no answer, a server fault) is tried again after this. */
export const RETRY_DELAY_MS = 5000;

export const NOTE_TOO_LARGE = 'یادداشت این روز بزرگ‌تر از اندازه‌ای است که سرور می‌پذیرد؛ آن را کوتاه کنید.';
export const DAY_REFUSED = 'سرور یادداشت این روز را نپذیرفت.';

/** No answer, a timeout, throttling or a server fault: worth sending again later. Any other answer will not change on a retry. */
const isPassingFailure = (status: number) => status === 0 || status === 408 || status === 429 || status >= 500;

/** Why a day's note was refused, in the person's words. */
function refusalOf(error: unknown): string {
  const status = apiErrorStatus(error);
  if (status === 413) return NOTE_TOO_LARGE;
  if (status === 404 || status === 410) return DAY_REFUSED;
  return apiErrorMessage(error);
}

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
 * saved note leaves the map only if it was not changed meanwhile. A note the server refuses
 * (any answer but a passing fault) stays, with the reason, and is not sent again until the
 * person edits or discards it; passing failures are tried again later.
 */
export class DayNoteSaver {
  readonly #deps: DayNoteSaverDeps;
  readonly #pending = new Map<string, string>();
  readonly #refused = new Map<string, string>();
  #refusals: ReadonlyMap<string, string> = new Map();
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

  /** Why a day's note was refused, by day; a new object after every change. */
  get refusals(): ReadonlyMap<string, string> {
    return this.#refusals;
  }

  hasPending(): boolean {
    return this.#pending.size > 0;
  }

  /** The person gives up a refused note: the server's copy is read again. */
  discard(date: string): void {
    this.#pending.delete(date);
    this.#refused.delete(date);
    this.#changed();
    this.#deps.refetch();
  }

  subscribe = (listener: () => void): (() => void) => {
    this.#listeners.add(listener);
    return () => this.#listeners.delete(listener);
  };

  edit(date: string, content: string): void {
    this.#pending.set(date, content);
    this.#refused.delete(date);
    this.#changed();
    this.#schedule(FLUSH_DELAY_MS);
  }

  /** Sends every unsaved day that has no save in flight; resolves once all saves so far have answered. */
  flush(): Promise<void> {
    this.#cancelTimer();
    for (const [date, content] of this.#pending) if (!this.#inFlight.has(date) && !this.#refused.has(date)) this.#send(date, content);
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
          if (isPassingFailure(apiErrorStatus(error))) this.#retryNeeded = true;
          else if (this.#pending.get(date) === content) {
            this.#refused.set(date, refusalOf(error));
            this.#changed();
          }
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
        if (this.#retryNeeded && this.#pending.size > this.#refused.size && this.#timer === null) this.#schedule(RETRY_DELAY_MS);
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
    this.#refusals = new Map(this.#refused);
    for (const listener of this.#listeners) listener();
  }
}
