import { describe, expect, it, vi } from 'vitest';
import type { HostBridge } from '../host/host-bridge';
import { DOWNLOAD_DONE_MS, DOWNLOAD_FAILED, downloadFile, downloadText, OPEN_FAILED, type DownloadToasts } from './download-file';

const URL_ = 'https://alborz.localhost/v1/chat/attachments/a1/content?sig=x';
const SAVED = '/home/u/Downloads/BraxoDesk/گزارش.pdf';

type Outcome = { resolve: unknown } | { reject: unknown };

/** A host whose two download commands answer as told, recording what they were asked. */
function fakeHost(save: Outcome, open: Outcome = { resolve: null }) {
  const calls: [string, unknown][] = [];
  const host: HostBridge = {
    invoke: async (command, args) => {
      calls.push([command, args]);
      const outcome = command === 'open_downloaded_file' ? open : save;
      if ('reject' in outcome) throw outcome.reject;
      return outcome.resolve;
    },
    listen: () => () => {},
  };
  return { host, calls };
}

/** Records every toast as [kind, title, description, replaces-id]; keeps the success action. */
function fakeToasts() {
  const shown: [string, string, string | null, unknown][] = [];
  let open: (() => void) | null = null;
  let duration: number | null = null;
  const toasts: DownloadToasts = {
    loading: (title) => {
      shown.push(['loading', title, null, null]);
      return 'toast-1';
    },
    success: (title, options) => {
      shown.push(['success', title, options.description, options.id]);
      expect(options.action.label).toBe('باز کردن');
      open = options.action.onClick;
      duration = options.duration;
      return options.id!;
    },
    error: (title, options) => {
      shown.push(['error', title, options.description, options.id ?? null]);
      return options.id ?? 'toast-2';
    },
  };
  return { toasts, shown, clickOpen: () => open?.(), duration: () => duration };
}

const settle = () => new Promise((resolve) => setTimeout(resolve, 0));

describe('downloadFile in the desktop', () => {
  it.each<{ name: string; save: Outcome; last: [string, string, string | null, unknown] }>([
    { name: 'saved', save: { resolve: SAVED }, last: ['success', 'دانلود تمام شد', 'گزارش.pdf', 'toast-1'] },
    {
      name: 'the host refuses with its text',
      save: { reject: 'download failed: 404 Not Found' },
      last: ['error', DOWNLOAD_FAILED, 'download failed: 404 Not Found', 'toast-1'],
    },
    { name: 'an error object', save: { reject: new Error('unsupported url scheme: ftp') }, last: ['error', DOWNLOAD_FAILED, 'unsupported url scheme: ftp', 'toast-1'] },
    { name: 'an empty string', save: { reject: '' }, last: ['error', DOWNLOAD_FAILED, DOWNLOAD_FAILED, 'toast-1'] },
    { name: 'an error without a message', save: { reject: new Error('') }, last: ['error', DOWNLOAD_FAILED, DOWNLOAD_FAILED, 'toast-1'] },
    { name: 'something else', save: { reject: { code: 7 } }, last: ['error', DOWNLOAD_FAILED, DOWNLOAD_FAILED, 'toast-1'] },
    { name: 'an answer that is not a path', save: { resolve: null }, last: ['error', DOWNLOAD_FAILED, DOWNLOAD_FAILED, 'toast-1'] },
  ])('$name: the loading toast is replaced by the outcome', async ({ save, last }) => {
    const { host, calls } = fakeHost(save);
    const { toasts, shown } = fakeToasts();
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => {});
    await downloadFile(URL_, 'گزارش.pdf', { host, toasts, document });
    warn.mockRestore();
    expect(calls).toEqual([['save_download', { url: URL_, fileName: 'گزارش.pdf' }]]);
    expect(shown).toEqual([['loading', 'در حال دانلود «گزارش.pdf»', null, null], last]);
  });

  it('the finished toast stays 20 seconds and opens the saved file', async () => {
    const { host, calls } = fakeHost({ resolve: SAVED });
    const toast = fakeToasts();
    await downloadFile(URL_, 'گزارش.pdf', { host, toasts: toast.toasts, document });
    expect(toast.duration()).toBe(DOWNLOAD_DONE_MS);
    toast.clickOpen();
    await settle();
    expect(calls.at(-1)).toEqual(['open_downloaded_file', { path: SAVED }]);
    expect(toast.shown.filter(([kind]) => kind === 'error')).toEqual([]);
  });

  it.each([
    { name: 'the host text', reject: 'path is outside the download folder', description: 'path is outside the download folder' },
    { name: 'an empty rejection', reject: '', description: OPEN_FAILED },
  ])('opening that fails says so with $name', async ({ reject, description }) => {
    const { host } = fakeHost({ resolve: SAVED }, { reject });
    const toast = fakeToasts();
    await downloadFile(URL_, 'گزارش.pdf', { host, toasts: toast.toasts, document });
    toast.clickOpen();
    await settle();
    expect(toast.shown.at(-1)).toEqual(['error', OPEN_FAILED, description, null]);
  });
});

describe('downloadFile in a browser', () => {
  it('clicks a temporary link to the address, named for the file, and leaves nothing behind', async () => {
    const clicked: { href: string; download: string; target: string; attached: boolean }[] = [];
    const click = vi.spyOn(HTMLAnchorElement.prototype, 'click').mockImplementation(function (this: HTMLAnchorElement) {
      clicked.push({ href: this.href, download: this.download, target: this.target, attached: this.isConnected });
    });
    const { toasts, shown } = fakeToasts();
    await downloadFile(URL_, 'گزارش.pdf', { host: null, toasts, document });
    click.mockRestore();
    expect(clicked).toEqual([{ href: URL_, download: 'گزارش.pdf', target: '_blank', attached: true }]);
    expect(document.querySelectorAll('a')).toHaveLength(0);
    expect(shown).toEqual([]);
  });
});

describe('downloadText', () => {
  const KEY = 'a2V5LXRleHQtb2YtMzItYnl0ZXMtZm9yLXRoZS10ZXN0IQ==';

  it('in the desktop hands the text to the host, never an address, and reports the saved file', async () => {
    const { host, calls } = fakeHost({ resolve: '/home/u/Downloads/BraxoDesk/encryption-private-key.key' });
    const { toasts, shown } = fakeToasts();
    await downloadText(KEY, 'encryption-private-key.key', { host, toasts, document });
    expect(calls).toEqual([['save_text_download', { text: KEY, fileName: 'encryption-private-key.key' }]]);
    expect(shown.at(-1)).toEqual(['success', 'دانلود تمام شد', 'encryption-private-key.key', 'toast-1']);
  });

  it('in the desktop says so when the host cannot save it', async () => {
    const { host } = fakeHost({ reject: 'unknown command' });
    const { toasts, shown } = fakeToasts();
    await downloadText(KEY, 'encryption-private-key.key', { host, toasts, document });
    expect(shown.at(-1)).toEqual(['error', DOWNLOAD_FAILED, 'unknown command', 'toast-1']);
  });

  it('in a browser saves a plain-text object URL under the name and revokes it afterwards', async () => {
    const made: Blob[] = [];
    const revoked: string[] = [];
    const create = vi.spyOn(URL, 'createObjectURL').mockImplementation((blob) => {
      made.push(blob as Blob);
      return 'blob:key-1';
    });
    const revoke = vi.spyOn(URL, 'revokeObjectURL').mockImplementation((url) => revoked.push(url));
    const clicked: { href: string; download: string }[] = [];
    const click = vi.spyOn(HTMLAnchorElement.prototype, 'click').mockImplementation(function (this: HTMLAnchorElement) {
      clicked.push({ href: this.href, download: this.download });
    });
    const { toasts } = fakeToasts();
    await downloadText(KEY, 'encryption-private-key.key', { host: null, toasts, document });
    await settle();
    click.mockRestore();
    create.mockRestore();
    revoke.mockRestore();
    expect(clicked).toEqual([{ href: 'blob:key-1', download: 'encryption-private-key.key' }]);
    expect(made[0]!.type).toBe('text/plain');
    expect(await made[0]!.text()).toBe(KEY);
    expect(revoked).toEqual(['blob:key-1']);
    expect(document.querySelectorAll('a')).toHaveLength(0);
  });
});
