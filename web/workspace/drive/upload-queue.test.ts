import { describe, expect, it } from 'vitest';
import { ApiError } from '../../core/api/api-error';
import { parseProblemDetails } from '../../core/api/problem-details';
import { CANCELED } from '../../core/api/upload-request';
import { driveNode, problem } from './test-nodes';
import { COMPLETED_LINGER_MS, UploadQueue, type UploadRunnerDeps } from './upload-queue';

/** A runner whose uploads the test settles one by one, recording toasts, refreshes and timers. */
function rig() {
  const uploads: { name: string; parentId: string | null; resolve(): void; reject(error: unknown): void; cancelled: boolean }[] = [];
  const toasts: string[] = [];
  const timers: { run(): void; ms: number }[] = [];
  let refreshes = 0;
  const deps: UploadRunnerDeps = {
    upload(file, parentId) {
      let resolve!: () => void;
      let reject!: (error: unknown) => void;
      const promise = new Promise<ReturnType<typeof driveNode>>((ok, fail) => {
        resolve = () => ok(driveNode({ id: file.name, name: file.name }));
        reject = fail;
      });
      const entry = { name: file.name, parentId, resolve, reject, cancelled: false };
      uploads.push(entry);
      return {
        promise,
        cancel: () => {
          entry.cancelled = true;
          reject(new Error(CANCELED));
        },
      };
    },
    refresh: () => (refreshes += 1),
    toastSuccess: (message) => toasts.push(`ok ${message}`),
    toastError: (message) => toasts.push(`error ${message}`),
    setTimer: (run, ms) => timers.push({ run, ms }),
  };
  const queue = new UploadQueue();
  queue.attach(deps);
  const statuses = () => queue.snapshot().map((item) => `${item.file.name}:${item.status}`);
  return { queue, uploads, toasts, timers, statuses, refreshes: () => refreshes };
}

const files = (...names: string[]) => names.map((name) => new File([name], name));
const settle = () => new Promise((resolve) => setTimeout(resolve, 0));

describe('the upload queue', () => {
  it('runs two at once, starts the third when one finishes, and lets a finished one go after two seconds', async () => {
    const { queue, uploads, toasts, timers, statuses, refreshes } = rig();
    expect(queue.enqueue(files('a.pdf', 'b.pdf', 'c.pdf'), 'folder-1')).toBe(3);
    expect(statuses()).toEqual(['a.pdf:uploading', 'b.pdf:uploading', 'c.pdf:pending']);
    expect(uploads.map((upload) => [upload.name, upload.parentId])).toEqual([
      ['a.pdf', 'folder-1'],
      ['b.pdf', 'folder-1'],
    ]);
    expect(queue.busy()).toBe(true);
    expect(toasts).toEqual(['ok ۳ فایل به صف بارگذاری اضافه شد']);

    uploads[1]!.resolve();
    await settle();
    expect(statuses()).toEqual(['a.pdf:uploading', 'b.pdf:completed', 'c.pdf:uploading']);
    expect(uploads.map((upload) => upload.name)).toEqual(['a.pdf', 'b.pdf', 'c.pdf']);
    expect(refreshes()).toBe(1);
    expect(toasts.at(-1)).toBe('ok b.pdf بارگذاری شد');
    expect(timers.map((timer) => timer.ms)).toEqual([COMPLETED_LINGER_MS]);
    timers[0]!.run();
    expect(statuses()).toEqual(['a.pdf:uploading', 'c.pdf:uploading']);
  });

  it('keeps a failure listed with the server’s reason until removed, and goes on with the rest', async () => {
    const { queue, uploads, toasts, statuses } = rig();
    queue.enqueue(files('big.iso', 'small.txt', 'next.txt'), null);
    uploads[0]!.reject(new ApiError({ message: 'quota', status: 413, problem: parseProblemDetails(problem(413, 'QUOTA_EXCEEDED').body) }));
    await settle();
    expect(statuses()).toEqual(['big.iso:failed', 'small.txt:uploading', 'next.txt:uploading']);
    expect(queue.snapshot()[0]!.error).toBe('سهمیهٔ شما به پایان رسیده است.');
    expect(toasts.at(-1)).toBe('error big.iso: سهمیهٔ شما به پایان رسیده است.');
    queue.remove(queue.snapshot()[0]!.id);
    expect(statuses()).toEqual(['small.txt:uploading', 'next.txt:uploading']);
  });

  it('cancel aborts a running upload and removes it; a waiting one is removed without ever starting', async () => {
    const { queue, uploads, statuses } = rig();
    queue.enqueue(files('a', 'b', 'c', 'd'), null);
    const [a, , c] = queue.snapshot();
    queue.cancel(c!.id);
    expect(statuses()).toEqual(['a:uploading', 'b:uploading', 'd:pending']);
    queue.cancel(a!.id);
    await settle();
    expect(uploads[0]!.cancelled).toBe(true);
    expect(statuses()).toEqual(['b:uploading', 'd:uploading']);
    expect(uploads.map((upload) => upload.name)).toEqual(['a', 'b', 'd']);
    expect(queue.busy()).toBe(true);
  });

  it('takes at most 50 files of one drop and says how many were left out', () => {
    const { queue, toasts } = rig();
    const many = Array.from({ length: 51 }, (_, index) => new File(['x'], `f${index}.txt`));
    expect(queue.enqueue(many, null)).toBe(50);
    expect(queue.snapshot()).toHaveLength(50);
    expect(toasts).toEqual(['ok ۵۰ فایل به صف بارگذاری اضافه شد', 'error در هر بار حداکثر ۵۰ فایل پذیرفته می‌شود؛ ۱ فایل اضافه نشد.']);
  });

  it('one file says so in the singular; waiting items wait until a runner is attached', () => {
    const queue = new UploadQueue();
    queue.enqueue(files('only.txt'), null);
    expect(queue.snapshot().map((item) => item.status)).toEqual(['pending']);
    const { uploads, toasts } = (() => {
      const started: string[] = [];
      const said: string[] = [];
      queue.attach({
        upload: (file) => {
          started.push(file.name);
          return { promise: new Promise(() => {}), cancel: () => {} };
        },
        refresh: () => {},
        toastSuccess: (message) => said.push(message),
        toastError: (message) => said.push(message),
        setTimer: () => {},
      });
      queue.enqueue(files('second.txt'), null);
      return { uploads: started, toasts: said };
    })();
    expect(uploads).toEqual(['only.txt', 'second.txt']);
    expect(toasts).toEqual(['فایل به صف بارگذاری اضافه شد']);
    expect(queue.busy()).toBe(true);
  });
});
