import { apiErrorStatus, isCancelledError } from '../../core/api/api-error';
import { sendKeepAliveJson, type KeepAliveAccess } from '../../core/api/keepalive-request';
import type { BoardStore, SentSnapshot } from './local-store';

/** What a push needs from the server: the two calls, cancellable through their signal. */
export interface PushCalls {
  saveContent(id: string, content: string, signal: AbortSignal): Promise<unknown>;
  uploadThumbnail(id: string, dataUrl: string, signal: AbortSignal): Promise<{ thumbnailUrl?: string | undefined }>;
}

/** Why pushing stopped for good, told once. */
export type PermanentFailure = 'gone' | 'too-large';

export interface PushReports {
  /** A push failed and will be tried again at the next tick. */
  failed(error: unknown): void;
  /** The server will never take this board's changes; pushing has stopped. */
  stopped(reason: PermanentFailure): void;
}

export type PushOutcome = 'pushed' | 'nothing' | 'busy' | 'failed' | 'stopped';

/** 404 and 410: the board is gone; 413: the scene is larger than the server takes. None heals by retrying. */
export function permanentFailureOf(error: unknown): PermanentFailure | null {
  const status = apiErrorStatus(error);
  if (status === 404 || status === 410) return 'gone';
  if (status === 413) return 'too-large';
  return null;
}

/**
 * Pushes one board's local record: the preview, then the content, one push at a time. What a
 * push sends is read once; afterwards each flag is cleared only if the stored record still holds
 * what was sent (`BoardStore.markPushed`), so an edit made during the push is pushed next time.
 */
export class BoardPusher {
  readonly boardId: string;
  readonly #store: BoardStore;
  readonly #calls: PushCalls;
  readonly #reports: PushReports;
  #running: Promise<PushOutcome> | null = null;
  #thumbnailUpload: AbortController | null = null;
  #stopped: PermanentFailure | null = null;

  constructor(boardId: string, store: BoardStore, calls: PushCalls, reports: PushReports) {
    this.boardId = boardId;
    this.#store = store;
    this.#calls = calls;
    this.#reports = reports;
  }

  get stoppedFor(): PermanentFailure | null {
    return this.#stopped;
  }

  /** The tick's push: skipped ('busy') while another runs. */
  push(): Promise<PushOutcome> {
    if (this.#running) return Promise.resolve('busy');
    const run = this.#pushOnce().finally(() => {
      this.#running = null;
    });
    this.#running = run;
    return run;
  }

  /** A push that waits for a running one and then runs, so nothing saved before the call is left behind. */
  async pushAfterRunning(): Promise<PushOutcome> {
    while (this.#running) await this.#running.catch(() => undefined);
    return this.push();
  }

  async #pushOnce(): Promise<PushOutcome> {
    if (this.#stopped) return 'stopped';
    const record = await this.#store.read(this.boardId);
    if (!record || (!record.dirty && !record.thumbnailDirty)) return 'nothing';
    const sent: SentSnapshot = {};
    try {
      if (record.thumbnailDirty && record.thumbnailDataUrl) {
        this.#thumbnailUpload?.abort();
        const upload = new AbortController();
        this.#thumbnailUpload = upload;
        const answer = await this.#calls.uploadThumbnail(this.boardId, record.thumbnailDataUrl, upload.signal);
        if (!answer.thumbnailUrl) throw new Error(`Whiteboard ${this.boardId}: the preview upload was answered without a thumbnailUrl`);
        sent.thumbnailDataUrl = record.thumbnailDataUrl;
      }
      if (record.dirty) {
        await this.#calls.saveContent(this.boardId, record.content, new AbortController().signal);
        sent.content = record.content;
      }
    } catch (error) {
      // What did reach the server is still marked, so it is not sent again.
      if (sent.content !== undefined || sent.thumbnailDataUrl !== undefined) await this.#store.markPushed(this.boardId, sent);
      if (isCancelledError(error)) return 'failed';
      const permanent = permanentFailureOf(error);
      if (permanent) {
        this.#stopped = permanent;
        this.#reports.stopped(permanent);
        return 'stopped';
      }
      this.#reports.failed(error);
      return 'failed';
    }
    await this.#store.markPushed(this.boardId, sent);
    return 'pushed';
  }
}

/**
 * The last push as the page goes away: the content as a keep-alive PATCH when it fits. Nothing
 * is marked clean after it; the record stays dirty and the next opening pushes it again.
 */
export function sendKeepAlivePush(options: KeepAliveAccess & { boardId: string; content: string }): boolean {
  const { boardId, content, ...access } = options;
  return sendKeepAliveJson(access, 'PATCH', `/v1/whiteboards/${encodeURIComponent(boardId)}`, `{"content":${content}}`);
}

/** At most one toast per `intervalMs`: returns whether this one may show. */
export function throttle(intervalMs: number, now: () => number = Date.now): () => boolean {
  let last = -Infinity;
  return () => {
    const at = now();
    if (at - last < intervalMs) return false;
    last = at;
    return true;
  };
}
