import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { AVATAR_MAX_BYTES, deleteAvatar, uploadAvatar, uploadGroupAvatar } from './avatar-upload';
import { signInFakeSession, stopFakeApiServer } from './fake-api-server';

const TICKET = {
  uploadUrl: 'https://files.alborz.localhost/put/1?token=t',
  method: 'PUT',
  headers: { 'Content-Type': 'image/png' },
  publicUrl: 'https://alborz.localhost/v1/avatars/files/1',
};

type Answer = { status: number; body?: unknown } | 'network down';
let answers: Answer[];
let calls: { url: string; init: RequestInit }[];

beforeEach(() => {
  signInFakeSession();
  answers = [];
  calls = [];
  vi.spyOn(console, 'error').mockImplementation(() => {});
  vi.stubGlobal(
    'fetch',
    vi.fn(async (url: string, init: RequestInit) => {
      calls.push({ url, init });
      const answer = answers.shift() ?? { status: 204 };
      if (answer === 'network down') throw new TypeError('Failed to fetch');
      return new Response(answer.body === undefined ? null : JSON.stringify(answer.body), { status: answer.status });
    }),
  );
});
afterEach(() => {
  stopFakeApiServer();
  vi.restoreAllMocks();
});

const picture = (size: number, type = 'image/png') => {
  const file = new File(['x'], 'me.png', { type });
  Object.defineProperty(file, 'size', { value: size });
  return file;
};
const forbidden = { type: 'about:blank', title: 'Forbidden', status: 403, code: 'FORBIDDEN' };

describe('picture upload', () => {
  it('asks for a ticket, sends the file there without the session token and answers its address', async () => {
    answers.push({ status: 201, body: TICKET }, { status: 204 });
    expect(await uploadAvatar(picture(AVATAR_MAX_BYTES, ' IMAGE/PNG '))).toBe(TICKET.publicUrl);
    expect(calls[0]!.url).toBe('https://alborz.localhost/v1/avatars/uploads');
    expect(JSON.parse(String(calls[0]!.init.body))).toEqual({ contentType: 'image/png', contentLength: AVATAR_MAX_BYTES });
    expect(calls[1]!.url).toBe(TICKET.uploadUrl);
    expect(calls[1]!.init.headers).toEqual({ 'Content-Type': 'image/png' });
  });

  it.each<[string, File, Answer[], string]>([
    ['a file that is not a picture', picture(10, 'image/svg+xml'), [], 'فایل باید یک تصویر باشد'],
    ['one byte over 5 MiB', picture(AVATAR_MAX_BYTES + 1), [], 'حجم فایل نباید بیشتر از ۵ مگابایت باشد'],
    ['a refused ticket', picture(10), [{ status: 403, body: forbidden }], 'خطا در آپلود تصویر: شما اجازهٔ انجام این کار را ندارید.'],
    ['a storage that cannot be reached', picture(10), [{ status: 201, body: TICKET }, 'network down'], 'خطا در آپلود تصویر: ارتباط با سرور فایل برقرار نشد'],
    ['a storage that refuses the file', picture(10), [{ status: 201, body: TICKET }, { status: 422 }], 'خطا در آپلود تصویر: 422'],
  ])('fails on %s', async (_name, file, given, message) => {
    answers.push(...given);
    await expect(uploadAvatar(file)).rejects.toThrow(message);
    expect(calls).toHaveLength(given.length);
  });

  it("asks a group's ticket at the group's address and deletes by address", async () => {
    answers.push({ status: 201, body: TICKET }, { status: 204 }, { status: 403, body: forbidden });
    await uploadGroupAvatar(picture(10), 'g/1');
    expect(calls[0]!.url).toBe('https://alborz.localhost/v1/avatars/groups/g%2F1/uploads');
    await expect(deleteAvatar(TICKET.publicUrl)).rejects.toThrow('خطا در حذف تصویر: شما اجازهٔ انجام این کار را ندارید.');
    expect(calls[2]!.url).toBe(`https://alborz.localhost/v1/avatars?url=${encodeURIComponent(TICKET.publicUrl)}`);
  });
});
