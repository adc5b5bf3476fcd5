import { useEffect, useMemo, useSyncExternalStore } from 'react';
import { newClientId } from '../../core/api/value-formats';
import { deleteAttachment } from './api';
import { sizeRefusal } from './limits';
import type { Attachment, AttachmentCategory, PreparedMeta, PrepareIntent } from './model';
import { prepare, type Prepared } from './prepare';
import { isCanceled, uploadAttachment, type ProgressListener, type UploadHandle } from './upload';

export type ItemStatus = 'preparing' | 'uploading' | 'processing' | 'done' | 'error' | 'canceled';

/** A file waiting in the composer. */
export interface ComposerItem {
  localId: string;
  file: File | null;
  originalName: string;
  sizeBytes: number;
  mimeType: string;
  category: AttachmentCategory;
  previewUrl: string | null;
  status: ItemStatus;
  progress: number;
  attachmentId: string | null;
  error: string | null;
  meta: PreparedMeta | null;
  attachment: Attachment | null;
}

const IN_FLIGHT: ReadonlySet<ItemStatus> = new Set(['preparing', 'uploading', 'processing']);
export const isInFlight = (item: ComposerItem) => IN_FLIGHT.has(item.status);
/** Local previews of sent items are kept this long, so the sent message can still show them. */
export const SENT_PREVIEW_RELEASE_MS = 60_000;
export const UPLOAD_FAILED_TEXT = 'خطا در بارگذاری فایل';

export interface UploadManagerDeps {
  prepare(file: File, intent: PrepareIntent): Promise<Prepared>;
  upload(file: File, meta: PreparedMeta, onProgress: ProgressListener): UploadHandle;
  deleteAttachment(id: string): Promise<unknown>;
  objectUrls: { create(blob: Blob): string; revoke(url: string): void };
  later(run: () => void, ms: number): void;
}

export const browserUploadDeps: UploadManagerDeps = {
  prepare,
  upload: (file, meta, onProgress) => uploadAttachment(file, meta, onProgress),
  deleteAttachment,
  objectUrls: { create: (blob) => URL.createObjectURL(blob), revoke: (url) => URL.revokeObjectURL(url) },
  later: (run, ms) => setTimeout(run, ms),
};

/**
 * The composer's files: each prepared, checked against its limit and uploaded, ending done with
 * its attachment or in error / cancelled. Removing one cancels its upload, deletes what was
 * uploaded and releases its preview.
 */
export class UploadManager {
  readonly #deps: UploadManagerDeps;
  #items: ComposerItem[] = [];
  readonly #cancels = new Map<string, () => void>();
  readonly #listeners = new Set<() => void>();

  constructor(deps: UploadManagerDeps) {
    this.#deps = deps;
  }

  get items(): readonly ComposerItem[] {
    return this.#items;
  }

  get readyIds(): string[] {
    return this.#items.flatMap((item) => (item.status === 'done' && item.attachmentId ? [item.attachmentId] : []));
  }

  get hasInFlight(): boolean {
    return this.#items.some(isInFlight);
  }

  /** The attachment records of the done items, for the optimistic message. */
  get readyAttachments(): Attachment[] {
    return this.#items.flatMap((item) => (item.status === 'done' && item.attachment ? [{ ...item.attachment, previewUrl: item.previewUrl }] : []));
  }

  subscribe = (listener: () => void): (() => void) => {
    this.#listeners.add(listener);
    return () => this.#listeners.delete(listener);
  };

  add(file: File, intent: PrepareIntent): Promise<void> {
    const item = this.#insert(file, null);
    return this.#run(item, async () => {
      const prepared = await this.#deps.prepare(file, intent);
      this.#update(item.localId, { file: prepared.file, meta: prepared.meta, category: prepared.meta.category, sizeBytes: prepared.file.size });
      return prepared;
    });
  }

  addPrepared(file: File, meta: PreparedMeta): Promise<void> {
    const item = this.#insert(file, meta);
    return this.#run(item, async () => ({ file, meta }));
  }

  /** Files already uploaded elsewhere (taken over from the drive): shown as done. */
  addTransferred(attachments: readonly Attachment[]): void {
    this.#set([
      ...this.#items,
      ...attachments.map<ComposerItem>((attachment) => ({
        localId: newClientId(),
        file: null,
        originalName: attachment.fileName,
        sizeBytes: attachment.fileSize,
        mimeType: attachment.mimeType,
        category: attachment.category,
        previewUrl: attachment.url,
        status: 'done',
        progress: 1,
        attachmentId: attachment.id,
        error: null,
        meta: null,
        attachment,
      })),
    ]);
  }

  remove(localId: string): void {
    const item = this.#items.find((candidate) => candidate.localId === localId);
    if (!item) return;
    this.#cancels.get(localId)?.();
    this.#cancels.delete(localId);
    if (item.attachmentId) void this.#deps.deleteAttachment(item.attachmentId).catch(() => {});
    this.#release(item);
    this.#set(this.#items.filter((candidate) => candidate.localId !== localId));
  }

  /** Empties the composer after a send; the previews go a minute later. */
  reset(): void {
    const sent = this.#items;
    for (const item of sent) if (isInFlight(item)) this.#cancels.get(item.localId)?.();
    this.#cancels.clear();
    this.#set([]);
    this.#deps.later(() => sent.forEach((item) => this.#release(item)), SENT_PREVIEW_RELEASE_MS);
  }

  #insert(file: File, meta: PreparedMeta | null): ComposerItem {
    const item: ComposerItem = {
      localId: newClientId(),
      file,
      originalName: file.name,
      sizeBytes: file.size,
      mimeType: file.type,
      category: meta?.category ?? 'file',
      previewUrl: this.#deps.objectUrls.create(file),
      status: 'preparing',
      progress: 0,
      attachmentId: null,
      error: null,
      meta,
      attachment: null,
    };
    this.#set([...this.#items, item]);
    return item;
  }

  async #run(item: ComposerItem, getPrepared: () => Promise<Prepared>): Promise<void> {
    let canceled = false;
    this.#cancels.set(item.localId, () => (canceled = true));
    try {
      const prepared = await getPrepared();
      if (canceled) return this.#update(item.localId, { status: 'canceled' });
      const refusal = sizeRefusal(prepared.file);
      if (refusal) return this.#update(item.localId, { status: 'error', error: refusal });
      const upload = this.#deps.upload(prepared.file, prepared.meta, (stage, fraction) => this.#update(item.localId, { status: stage, progress: fraction }));
      this.#cancels.set(item.localId, () => upload.cancel());
      const attachment = await upload.promise;
      this.#update(item.localId, { status: 'done', progress: 1, attachmentId: attachment.id, attachment });
    } catch (error) {
      this.#update(item.localId, isCanceled(error) ? { status: 'canceled' } : { status: 'error', error: UPLOAD_FAILED_TEXT });
    } finally {
      this.#cancels.delete(item.localId);
    }
  }

  #release(item: ComposerItem): void {
    if (item.previewUrl?.startsWith('blob:')) this.#deps.objectUrls.revoke(item.previewUrl);
  }

  #update(localId: string, patch: Partial<ComposerItem>): void {
    if (!this.#items.some((item) => item.localId === localId)) return;
    this.#set(this.#items.map((item) => (item.localId === localId ? { ...item, ...patch } : item)));
  }

  #set(items: ComposerItem[]): void {
    this.#items = items;
    for (const listener of this.#listeners) listener();
  }
}

/** The composer's items for one conversation, kept while the composer is mounted. */
export function useUploadManager(deps: UploadManagerDeps = browserUploadDeps) {
  const manager = useMemo(() => new UploadManager(deps), [deps]);
  const items = useSyncExternalStore(manager.subscribe, () => manager.items);
  useEffect(() => () => manager.reset(), [manager]);
  return { manager, items };
}
