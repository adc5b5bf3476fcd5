import type { QueryClient } from '@tanstack/react-query';
import { newClientId } from '../../core/api/value-formats';
import { outgoingMessage } from '../chat-actions';
import { bumpConversation } from '../conversation-cache';
import {
  insertOptimisticMessage,
  insertServerMessages,
  removeOptimisticMessage,
  updateMessages,
  withMessagePatched,
} from '../message-cache';
import type { Message } from '../model';
import { SizeLimitError, sizeRefusal } from './limits';
import type { Attachment, AttachmentCategory, PreparedMeta, PrepareIntent } from './model';
import type { Prepared } from './prepare';
import { isCanceled, type ProgressListener, type UploadHandle } from './upload';

export const OFFLINE_REFUSAL = 'ارسال فایل در حالت آفلاین ممکن نیست';
export const UPLOAD_FAILED = 'خطا در بارگذاری فایل';
export const SEND_FAILED = 'خطا در ارسال پیام';
/** Local previews outlive the send a little, so the server's pictures can load in their place. */
export const PREVIEW_RELEASE_MS = 30_000;

export interface FileSendDeps {
  client: QueryClient;
  userId: string;
  sender: { fullName: string | null; avatarUrl: string | null };
  isOnline(): boolean;
  prepare(file: File, intent: PrepareIntent): Promise<Prepared>;
  upload(file: File, meta: PreparedMeta, onProgress: ProgressListener, signal: AbortSignal): UploadHandle;
  deleteAttachment(id: string): Promise<unknown>;
  postMessage(conversationId: string, body: { content: string; replyToId: string | null; attachmentIds: string[] }, signal: AbortSignal): Promise<Message>;
  toastError(message: string): void;
  objectUrls: { create(blob: Blob): string; revoke(url: string): void };
  later(run: () => void, ms: number): void;
  now(): Date;
}

/** Escapes the caption so that it is shown as typed, never read as markup. */
export function escapeHtml(text: string): string {
  return text.replace(/[&<>"']/g, (c) => ({ '&': '&amp;', '<': '&lt;', '>': '&gt;', '"': '&quot;', "'": '&#39;' })[c]!);
}

export function captionHtml(caption: string): string {
  return caption.trim() === '' ? '' : `<p>${escapeHtml(caption)}</p>`;
}

function guessCategory(intent: PrepareIntent): AttachmentCategory {
  if (intent === 'file') return 'file';
  if (intent === 'photo') return 'image';
  if (intent === 'video' || intent === 'audio' || intent === 'voice') return intent;
  return 'file';
}

interface Item {
  localId: string;
  file: File;
  intent: PrepareIntent;
  previewUrl: string | null;
  attachment: Attachment | null;
  failure: Error | null;
}

export interface FileSendRequest {
  conversationId: string;
  files: { file: File; intent: PrepareIntent }[];
  caption: string;
  replyTo: Message | null;
}

/**
 * One message of picked, dropped or pasted files: shown at once with a placeholder per file,
 * every file prepared and uploaded in parallel, then sent with the caption. It can be cancelled
 * (uploads stopped, what was uploaded deleted, the message removed) or retried (only the files
 * that did not finish are uploaded again).
 */
export class FileSend {
  readonly messageId = `temp-${newClientId()}`;
  readonly #deps: FileSendDeps;
  readonly #request: FileSendRequest;
  readonly #items: Item[];
  #controller = new AbortController();
  #uploads = new Set<UploadHandle>();
  #canceled = false;
  #running = false;

  constructor(deps: FileSendDeps, request: FileSendRequest) {
    this.#deps = deps;
    this.#request = request;
    this.#items = request.files.map(({ file, intent }) => ({
      localId: newClientId(),
      file,
      intent,
      previewUrl: deps.objectUrls.create(file),
      attachment: null,
      failure: null,
    }));
  }

  /** Shows the optimistic message and starts the uploads; settles when the send is over. */
  start(): Promise<void> {
    const message = outgoingMessage(this.#deps, {
      id: this.messageId,
      conversationId: this.#request.conversationId,
      content: captionHtml(this.#request.caption),
      replyTo: this.#request.replyTo,
      attachments: this.#items.map((item) => this.#placeholder(item)),
      at: this.#deps.now(),
      status: 'sending',
    });
    insertOptimisticMessage(this.#deps.client, message);
    return this.#run();
  }

  /** Uploads again the files that have no attachment yet, then sends. */
  retry(): Promise<void> {
    if (this.#canceled || this.#running) return Promise.resolve();
    this.#controller = new AbortController();
    for (const item of this.#items) {
      if (item.attachment) continue;
      item.failure = null;
      this.#patch(item, { _uploadStatus: 'preparing', _uploadProgress: 0 });
    }
    return this.#run();
  }

  /** Stops every upload and the send, deletes what was uploaded, and removes the message. */
  cancel(): void {
    if (this.#canceled) return;
    this.#canceled = true;
    this.#controller.abort();
    for (const upload of this.#uploads) upload.cancel();
    for (const item of this.#items) {
      if (item.attachment) void this.#deps.deleteAttachment(item.attachment.id).catch(() => {});
    }
    this.#dropMessage();
    this.#releasePreviews();
  }

  get canceled(): boolean {
    return this.#canceled;
  }

  async #run(): Promise<void> {
    this.#running = true;
    try {
      await Promise.all(this.#items.filter((item) => !item.attachment).map((item) => this.#uploadItem(item)));
      if (this.#canceled) return;
      const failed = this.#items.filter((item) => !item.attachment);
      if (failed.length > 0) {
        for (const item of failed) this.#patch(item, { _uploadStatus: 'error' });
        const refused = failed.find((item) => item.failure instanceof SizeLimitError);
        this.#deps.toastError(refused?.failure?.message ?? UPLOAD_FAILED);
        return;
      }
      await this.#send();
    } finally {
      this.#running = false;
    }
  }

  async #uploadItem(item: Item): Promise<void> {
    try {
      const prepared = await this.#deps.prepare(item.file, item.intent);
      if (this.#canceled) return;
      const { meta } = prepared;
      this.#patch(item, {
        category: meta.category,
        fileName: prepared.file.name,
        fileSize: prepared.file.size,
        mimeType: prepared.file.type || item.file.type,
        width: meta.width ?? null,
        height: meta.height ?? null,
        blurhash: meta.blurhash ?? null,
        durationMs: meta.durationMs ?? null,
        waveform: meta.waveform ?? null,
      });
      const refusal = sizeRefusal(prepared.file);
      if (refusal) throw new SizeLimitError(refusal);
      const upload = this.#deps.upload(
        prepared.file,
        meta,
        (stage, fraction) => this.#patch(item, { _uploadStatus: stage, _uploadProgress: fraction }),
        this.#controller.signal,
      );
      this.#uploads.add(upload);
      try {
        item.attachment = await upload.promise;
      } finally {
        this.#uploads.delete(upload);
      }
      this.#patch(item, { _uploadStatus: 'processing', _uploadProgress: 1 });
      // A cancel that came while the answer was on its way still removes what was uploaded.
      if (this.#canceled) void this.#deps.deleteAttachment(item.attachment.id).catch(() => {});
    } catch (error) {
      if (isCanceled(error)) return;
      item.failure = error instanceof Error ? error : new Error(String(error));
    }
  }

  async #send(): Promise<void> {
    const { conversationId, replyTo } = this.#request;
    let message: Message;
    try {
      message = await this.#deps.postMessage(
        conversationId,
        {
          content: captionHtml(this.#request.caption),
          replyToId: replyTo?.id ?? null,
          attachmentIds: this.#items.map((item) => item.attachment!.id),
        },
        this.#controller.signal,
      );
    } catch {
      if (this.#canceled) return;
      for (const item of this.#items) this.#patch(item, { _uploadStatus: 'error' });
      this.#deps.toastError(SEND_FAILED);
      return;
    }
    if (this.#canceled) return;
    // The live channel may have brought the server's copy first; the placeholder goes either way.
    this.#dropMessage();
    insertServerMessages(this.#deps.client, conversationId, [message]);
    bumpConversation(this.#deps.client, conversationId, message);
    this.#deps.later(() => this.#releasePreviews(), PREVIEW_RELEASE_MS);
  }

  #dropMessage(): void {
    removeOptimisticMessage(this.#deps.client, this.#request.conversationId, this.messageId);
  }

  #placeholder(item: Item): Attachment {
    return {
      id: item.localId,
      _localId: item.localId,
      fileName: item.file.name,
      fileSize: item.file.size,
      mimeType: item.file.type || 'application/octet-stream',
      category: guessCategory(item.intent),
      width: null,
      height: null,
      durationMs: null,
      waveform: null,
      blurhash: null,
      url: null,
      thumbnailUrl: null,
      previewUrl: item.previewUrl,
      metadata: null,
      _uploadStatus: 'preparing',
      _uploadProgress: 0,
    };
  }

  #patch(item: Item, patch: Partial<Attachment>): void {
    if (this.#canceled) return;
    patchOptimisticAttachment(this.#deps.client, this.#request.conversationId, this.messageId, item.localId, patch);
  }

  #releasePreviews(): void {
    for (const item of this.#items) {
      if (item.previewUrl) this.#deps.objectUrls.revoke(item.previewUrl);
      item.previewUrl = null;
    }
  }
}

/** Changes one placeholder attachment of an optimistic message. */
export function patchOptimisticAttachment(
  client: QueryClient,
  conversationId: string,
  messageId: string,
  localId: string,
  patch: Partial<Attachment>,
): void {
  updateMessages(client, conversationId, (data) =>
    withMessagePatched(data, messageId, (message) => ({
      ...message,
      attachments: message.attachments.map((attachment) => (attachment._localId === localId ? { ...attachment, ...patch } : attachment)),
    })),
  );
}
