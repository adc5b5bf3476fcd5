import { describe, expect, it } from 'vitest';
import { flattenMessages } from '../message-cache';
import type { Message } from '../model';
import { chatKeys, messagesQuery, type MessagesData } from '../queries';
import { aConversation, aMessage, cacheWith, ME, page } from '../test-data';
import { captionHtml, escapeHtml, FileSend, PREVIEW_RELEASE_MS, SEND_FAILED, UPLOAD_FAILED, type FileSendDeps } from './file-send';
import type { Attachment, PreparedMeta } from './model';
import { attachmentOfFile } from './test-attachments';
import { CANCELED, type ProgressListener } from './upload';


interface PendingUpload {
  file: File;
  progress: ProgressListener;
  finish(id: string): void;
  fail(error: Error): void;
  canceled: boolean;
}

/** Uploads that finish or fail when the test says, and a record of everything the send asked for. */
function harness(overrides: Partial<FileSendDeps> = {}) {
  const client = cacheWith([aConversation()], { conversationId: 'conv-1', pages: [page([aMessage()])] });
  // As on screen: the history's own merge rule applies to every write, as when the list observes it.
  client.getQueryCache().find({ queryKey: chatKeys.messages('conv-1') })!.setOptions(messagesQuery('conv-1') as never);
  const uploads: PendingUpload[] = [];
  const deleted: string[] = [];
  const posted: { content: string; replyToId: string | null; attachmentIds: string[] }[] = [];
  const toasts: string[] = [];
  const revoked: string[] = [];
  const later: { run: () => void; ms: number }[] = [];
  let urls = 0;
  const deps: FileSendDeps = {
    client,
    userId: ME,
    sender: { fullName: 'من', avatarUrl: null },
    isOnline: () => true,
    prepare: async (file) => ({ file, meta: { category: 'file', originalSizeBytes: file.size, compressed: false } }),
    upload: (file: File, _meta: PreparedMeta, progress: ProgressListener) => {
      let finish!: (id: string) => void;
      let fail!: (error: Error) => void;
      const promise = new Promise<Attachment>((resolve, reject) => {
        finish = (id) => resolve(attachmentOfFile(id, file));
        fail = reject;
      });
      const entry: PendingUpload = { file, progress, finish, fail, canceled: false };
      uploads.push(entry);
      return {
        promise,
        cancel: () => {
          entry.canceled = true;
          fail(new Error(CANCELED));
        },
      };
    },
    deleteAttachment: async (id) => deleted.push(id),
    postMessage: async (conversationId, body) => {
      posted.push(body);
      return aMessage({ conversationId, senderId: ME, content: body.content, attachments: body.attachmentIds.map((id) => ({ id })) });
    },
    toastError: (message) => toasts.push(message),
    objectUrls: { create: () => `blob:preview-${++urls}`, revoke: (url) => revoked.push(url) },
    later: (run, ms) => later.push({ run, ms }),
    now: () => new Date('2026-08-02T10:00:00.000Z'),
    ...overrides,
  };
  const messages = () => flattenMessages(client.getQueryData<MessagesData>(chatKeys.messages('conv-1')));
  const placeholders = (id: string) => (messages().find((m) => m.id === id)?.attachments ?? []) as Attachment[];
  const settle = () => new Promise((resolve) => setTimeout(resolve, 0));
  return { deps, uploads, deleted, posted, toasts, revoked, later, messages, placeholders, settle };
}

const pdf = new File(['%PDF'], 'report.pdf', { type: 'application/pdf' });
const picture = new File(['jpeg'], 'photo.jpg', { type: 'image/jpeg' });

function startSend(h: ReturnType<typeof harness>, caption = 'سلام <b>همه</b>', replyTo: Message | null = null) {
  const send = new FileSend(h.deps, {
    conversationId: 'conv-1',
    files: [
      { file: picture, intent: 'photo' },
      { file: pdf, intent: 'file' },
    ],
    caption,
    replyTo,
  });
  const done = send.start();
  return { send, done };
}

describe('sending files with a caption', () => {
  it('shows placeholders with progress, then sends the uploads in order and puts the server message in place', async () => {
    const h = harness();
    const { send, done } = startSend(h);
    expect(send.messageId).toMatch(/^temp-[0-9a-f-]{36}$/);
    expect(h.placeholders(send.messageId).map((a) => [a.fileName, a.category, a._uploadStatus, a.previewUrl])).toEqual([
      ['photo.jpg', 'image', 'preparing', 'blob:preview-1'],
      ['report.pdf', 'file', 'preparing', 'blob:preview-2'],
    ]);
    await h.settle();
    h.uploads[0]!.progress('uploading', 0.5);
    expect(h.placeholders(send.messageId)[0]).toMatchObject({ _uploadStatus: 'uploading', _uploadProgress: 0.5 });
    h.uploads[1]!.finish('b-id');
    h.uploads[0]!.finish('a-id');
    await done;
    expect(h.posted).toEqual([{ content: '<p>سلام &lt;b&gt;همه&lt;/b&gt;</p>', replyToId: null, attachmentIds: ['a-id', 'b-id'] }]);
    expect(h.messages().some((m) => m.id === send.messageId)).toBe(false);
    expect(h.messages().at(-1)!.attachments).toEqual([{ id: 'a-id' }, { id: 'b-id' }]);
    expect(h.later.map((l) => l.ms)).toEqual([PREVIEW_RELEASE_MS]);
    h.later[0]!.run();
    expect(h.revoked).toEqual(['blob:preview-1', 'blob:preview-2']);
  });

  it('cancelling stops the uploads in flight, deletes the finished ones and removes the message', async () => {
    const h = harness();
    const { send, done } = startSend(h);
    await h.settle();
    h.uploads[1]!.finish('b-id');
    await h.settle();
    send.cancel();
    await done;
    expect(h.uploads[0]!.canceled).toBe(true);
    expect(h.deleted).toEqual(['b-id']);
    expect(h.posted).toEqual([]);
    expect(h.toasts).toEqual([]);
    expect(h.messages().some((m) => m.id === send.messageId)).toBe(false);
  });

  it('after a failed upload, retry uploads only what did not finish and sends them all', async () => {
    const h = harness();
    const { send, done } = startSend(h);
    await h.settle();
    h.uploads[0]!.finish('a-id');
    h.uploads[1]!.fail(new Error('network'));
    await done;
    expect(h.toasts).toEqual([UPLOAD_FAILED]);
    expect(h.placeholders(send.messageId).map((a) => a._uploadStatus)).toEqual(['processing', 'error']);
    const again = send.retry();
    expect(h.placeholders(send.messageId)[1]).toMatchObject({ _uploadStatus: 'preparing', _uploadProgress: 0 });
    await h.settle();
    expect(h.uploads.map((u) => u.file.name)).toEqual(['photo.jpg', 'report.pdf', 'report.pdf']);
    h.uploads[2]!.finish('b2-id');
    await again;
    expect(h.posted.map((p) => p.attachmentIds)).toEqual([['a-id', 'b2-id']]);
  });

  it('a file still over its limit after preparation is refused with the limit text', async () => {
    const h = harness({
      prepare: async (file) => ({
        file: new File([new Uint8Array(15_000_000)], file.name, { type: file.type }),
        meta: { category: 'file', originalSizeBytes: 15_000_000, compressed: false },
      }),
    });
    const send = new FileSend(h.deps, { conversationId: 'conv-1', files: [{ file: new File(['png'], 'big.png', { type: 'image/png' }), intent: 'file' }], caption: '', replyTo: null });
    await send.start();
    expect(h.uploads).toEqual([]);
    expect(h.toasts).toEqual(['حجم تصویر نباید بیشتر از ۱۰ مگابایت باشد']);
    expect(h.placeholders(send.messageId).map((a) => a._uploadStatus)).toEqual(['error']);
  });

  it('a refused send marks every placeholder failed and says so', async () => {
    const h = harness({ postMessage: () => Promise.reject(new Error('500')) });
    const { send, done } = startSend(h);
    await h.settle();
    h.uploads[0]!.finish('a-id');
    h.uploads[1]!.finish('b-id');
    await done;
    expect(h.toasts).toEqual([SEND_FAILED]);
    expect(h.placeholders(send.messageId).map((a) => a._uploadStatus)).toEqual(['error', 'error']);
  });

  it('quotes the message replied to', async () => {
    const h = harness();
    const quoted = aMessage({ content: '<p>سؤال</p>' });
    const { send } = startSend(h, '', quoted);
    expect(h.messages().find((m) => m.id === send.messageId)).toMatchObject({ replyToId: quoted.id, replyTo: { content: '<p>سؤال</p>' }, content: '' });
    send.cancel();
  });
});

describe('captions', () => {
  it.each([
    ['a & b', '<p>a &amp; b</p>'],
    ['<script>alert("gotcha")</script>', '<p>&lt;script&gt;alert(&quot;gotcha&quot;)&lt;/script&gt;</p>'],
    ["it's", '<p>it&#39;s</p>'],
    ['   ', ''],
  ])('%s becomes %s', (caption, html) => {
    expect(captionHtml(caption)).toBe(html);
  });

  it('escapes each special character once', () => {
    expect(escapeHtml('&amp;')).toBe('&amp;amp;');
  });
});
