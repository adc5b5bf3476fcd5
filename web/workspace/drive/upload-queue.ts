import { newClientId } from '../../core/api/value-formats';
import { apiErrorMessage } from '../../core/api/api-error';
import { isCanceled, type UploadHandle } from '../../core/api/upload-request';
import { persianNumber } from '../../core/format/persian-number';
import type { DriveNode } from './model';

export type UploadStatus = 'pending' | 'uploading' | 'completed' | 'failed' | 'cancelled';

export const STATUS_TEXTS: Record<UploadStatus, string> = {
  pending: 'در صف',
  uploading: 'در حال بارگذاری',
  completed: 'انجام شد',
  failed: 'خطا',
  cancelled: 'لغو شد',
};

/** Uploads that run at once; the others wait their turn, oldest first. */
export const PARALLEL_UPLOADS = 2;
/** A finished upload stays listed this long. */
export const COMPLETED_LINGER_MS = 2000;
/** Files one drop (or one pick) may add. */
export const MAX_FILES_PER_DROP = 50;

export interface UploadItem {
  id: string;
  file: File;
  parentFolderId: string | null;
  status: UploadStatus;
  /** Sent share of the file, 0 to 1. */
  progress: number;
  error: string | null;
}

export const queuedText = (count: number) => (count === 1 ? 'فایل به صف بارگذاری اضافه شد' : `${persianNumber(count)} فایل به صف بارگذاری اضافه شد`);
export const tooManyText = (dropped: number) =>
  `در هر بار حداکثر ${persianNumber(MAX_FILES_PER_DROP)} فایل پذیرفته می‌شود؛ ${persianNumber(dropped)} فایل اضافه نشد.`;

/** What the queue needs from the world; the runner in the workspace frame gives it. */
export interface UploadRunnerDeps {
  upload(file: File, parentId: string | null, onProgress: (fraction: number) => void): UploadHandle<DriveNode>;
  /** After each finished upload: the lists and the usage are fetched again. */
  refresh(): void;
  toastSuccess(message: string): void;
  toastError(message: string): void;
  setTimer(run: () => void, ms: number): unknown;
}

type Listener = () => void;

/**
 * The drive's upload queue, one for the whole window: items wait as `pending`, at most two run
 * at once, each started once; cancel aborts and removes; a finished item leaves after two
 * seconds, a failed one stays until removed. Nothing starts until a runner is attached.
 */
export class UploadQueue {
  #items: readonly UploadItem[] = [];
  #handles = new Map<string, UploadHandle<DriveNode>>();
  #listeners = new Set<Listener>();
  #deps: UploadRunnerDeps | null = null;

  readonly subscribe = (listener: Listener) => {
    this.#listeners.add(listener);
    return () => this.#listeners.delete(listener);
  };

  readonly snapshot = (): readonly UploadItem[] => this.#items;

  /** Whether the rail shows the drive as busy. */
  readonly busy = (): boolean => this.#items.some((item) => item.status === 'pending' || item.status === 'uploading');

  /** Attaches the runner; returns the detach. */
  attach(deps: UploadRunnerDeps): () => void {
    this.#deps = deps;
    this.#pump();
    return () => {
      if (this.#deps === deps) this.#deps = null;
    };
  }

  /**
   * Adds the files (at most 50) for a folder, each as one waiting item; returns how many were
   * taken. The toast says so.
   */
  enqueue(files: readonly File[], parentFolderId: string | null): number {
    const taken = files.slice(0, MAX_FILES_PER_DROP);
    if (taken.length === 0) return 0;
    const added = taken.map<UploadItem>((file) => ({ id: newClientId(), file, parentFolderId, status: 'pending', progress: 0, error: null }));
    this.#set([...this.#items, ...added]);
    this.#deps?.toastSuccess(queuedText(added.length));
    if (files.length > taken.length) this.#deps?.toastError(tooManyText(files.length - taken.length));
    return taken.length;
  }

  /** Stops an upload (or a waiting item) and takes it off the list. */
  cancel(id: string): void {
    const handle = this.#handles.get(id);
    this.#handles.delete(id);
    this.#remove(id);
    handle?.cancel();
  }

  /** Takes a failed or finished item off the list. */
  remove(id: string): void {
    if (this.#handles.has(id)) return this.cancel(id);
    this.#remove(id);
  }

  #remove(id: string): void {
    if (this.#items.some((item) => item.id === id)) this.#set(this.#items.filter((item) => item.id !== id));
  }

  #patch(id: string, change: Partial<UploadItem>): void {
    if (!this.#items.some((item) => item.id === id)) return;
    this.#set(this.#items.map((item) => (item.id === id ? { ...item, ...change } : item)));
  }

  #set(items: readonly UploadItem[]): void {
    this.#items = items;
    this.#pump();
    for (const listener of this.#listeners) listener();
  }

  #pump(): void {
    const deps = this.#deps;
    if (!deps) return;
    const free = PARALLEL_UPLOADS - this.#items.filter((item) => item.status === 'uploading').length;
    const next = this.#items.filter((item) => item.status === 'pending').slice(0, Math.max(0, free));
    if (next.length === 0) return;
    // Marked before any request goes out, so a change while starting cannot start one twice.
    const ids = new Set(next.map((item) => item.id));
    this.#items = this.#items.map((item) => (ids.has(item.id) ? { ...item, status: 'uploading' } : item));
    for (const item of next) this.#start(item, deps);
  }

  #start(item: UploadItem, deps: UploadRunnerDeps): void {
    let handle: UploadHandle<DriveNode>;
    try {
      handle = deps.upload(item.file, item.parentFolderId, (fraction) => this.#patch(item.id, { progress: fraction }));
    } catch (error) {
      this.#fail(item, error, deps);
      return;
    }
    this.#handles.set(item.id, handle);
    handle.promise.then(
      () => {
        this.#handles.delete(item.id);
        this.#patch(item.id, { status: 'completed', progress: 1 });
        deps.refresh();
        deps.toastSuccess(`${item.file.name} بارگذاری شد`);
        deps.setTimer(() => this.#remove(item.id), COMPLETED_LINGER_MS);
      },
      (error: unknown) => {
        this.#handles.delete(item.id);
        if (isCanceled(error)) this.#remove(item.id);
        else this.#fail(item, error, deps);
      },
    );
  }

  #fail(item: UploadItem, error: unknown, deps: UploadRunnerDeps): void {
    const message = apiErrorMessage(error);
    this.#patch(item.id, { status: 'failed', error: message });
    deps.toastError(`${item.file.name}: ${message}`);
  }
}

/** The window's one queue. */
export const uploadQueue = new UploadQueue();
