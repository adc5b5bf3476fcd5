import { afterEach, describe, expect, it, vi } from 'vitest';
import { ApiError } from '../../core/api/api-error';
import { BoardStore } from './local-store';
import { BoardPusher, sendKeepAlivePush, throttle, type PushCalls, type PushReports } from './sync';

let counter = 0;
const freshStore = () => new BoardStore(`whiteboards-test-${++counter}`, () => new Date('2026-12-15T10:00:00.000Z'));

/** Server calls that wait until the test lets them finish, and count what they were sent. */
function heldCalls() {
  const sent: { kind: 'content' | 'thumbnail'; body: string }[] = [];
  const waiting: { resolve(): void; reject(error: unknown): void }[] = [];
  const hold = <T,>(answer: T) =>
    new Promise<T>((resolve, reject) => waiting.push({ resolve: () => resolve(answer), reject }));
  const calls: PushCalls = {
    saveContent: (_id, content) => {
      sent.push({ kind: 'content', body: content });
      return hold({});
    },
    uploadThumbnail: (_id, dataUrl) => {
      sent.push({ kind: 'thumbnail', body: dataUrl });
      return hold({ thumbnailUrl: 'https://alborz.localhost/v1/whiteboards/b1/thumbnail?v=1' });
    },
  };
  const next = async () => {
    await vi.waitFor(() => expect(waiting.length).toBeGreaterThan(0));
    return waiting.shift()!;
  };
  return { calls, sent, next };
}

const quietReports = (): PushReports & { failures: unknown[]; stops: string[] } => {
  const failures: unknown[] = [];
  const stops: string[] = [];
  return { failures, stops, failed: (error) => failures.push(error), stopped: (reason) => stops.push(reason) };
};

describe('a push', () => {
  it('leaves an edit made while it was in flight dirty, and the next push sends it', async () => {
    const store = freshStore();
    const server = heldCalls();
    const pusher = new BoardPusher('b1', store, server.calls, quietReports());
    await store.update('b1', { content: '{"elements":[1]}', dirty: true });

    const first = pusher.push();
    const inFlight = await server.next();
    await store.update('b1', { content: '{"elements":[1,2]}', dirty: true });
    inFlight.resolve();
    expect(await first).toBe('pushed');
    expect(await store.read('b1')).toMatchObject({ content: '{"elements":[1,2]}', dirty: true });

    const second = pusher.push();
    (await server.next()).resolve();
    expect(await second).toBe('pushed');
    expect(server.sent.map((call) => call.body)).toEqual(['{"elements":[1]}', '{"elements":[1,2]}']);
    expect(await store.read('b1')).toMatchObject({ dirty: false, lastSyncedAt: '2026-12-15T10:00:00.000Z' });
  });

  it('keeps a preview taken during the push to upload, while the content it sent is marked clean', async () => {
    const store = freshStore();
    const server = heldCalls();
    const pusher = new BoardPusher('b1', store, server.calls, quietReports());
    await store.update('b1', { content: '{}', dirty: true, thumbnailDataUrl: 'data:image/webp;base64,AA', thumbnailDirty: true });

    const push = pusher.push();
    const upload = await server.next();
    await store.update('b1', { thumbnailDataUrl: 'data:image/webp;base64,BB', thumbnailDirty: true });
    upload.resolve();
    (await server.next()).resolve();
    expect(await push).toBe('pushed');
    expect(await store.read('b1')).toMatchObject({ dirty: false, thumbnailDirty: true, thumbnailDataUrl: 'data:image/webp;base64,BB' });
  });

  it('is skipped while another runs, and one queued behind it runs after it', async () => {
    const store = freshStore();
    const server = heldCalls();
    const pusher = new BoardPusher('b1', store, server.calls, quietReports());
    await store.update('b1', { content: '{"a":1}', dirty: true });
    const first = pusher.push();
    const inFlight = await server.next();
    expect(await pusher.push()).toBe('busy');
    await store.update('b1', { content: '{"a":2}', dirty: true });
    const final = pusher.pushAfterRunning();
    inFlight.resolve();
    (await server.next()).resolve();
    expect([await first, await final]).toEqual(['pushed', 'pushed']);
    expect(server.sent.map((call) => call.body)).toEqual(['{"a":1}', '{"a":2}']);
  });

  it('sends nothing for a clean or missing record', async () => {
    const store = freshStore();
    const server = heldCalls();
    const pusher = new BoardPusher('b1', store, server.calls, quietReports());
    expect(await pusher.push()).toBe('nothing');
    await store.update('b1', { content: '{}', dirty: false });
    expect(await pusher.push()).toBe('nothing');
    expect(server.sent).toEqual([]);
  });

  it.each([
    { name: 'no answer', error: new ApiError({ message: 'offline', status: 0 }), outcome: 'failed', stop: null },
    { name: 'a server fault', error: new ApiError({ message: 'boom', status: 500 }), outcome: 'failed', stop: null },
    { name: 'a board gone (404)', error: new ApiError({ message: 'gone', status: 404 }), outcome: 'stopped', stop: 'gone' },
    { name: 'a board gone (410)', error: new ApiError({ message: 'gone', status: 410 }), outcome: 'stopped', stop: 'gone' },
    { name: 'a scene too large (413)', error: new ApiError({ message: 'big', status: 413 }), outcome: 'stopped', stop: 'too-large' },
  ])('after $name keeps the record dirty and then $outcome', async ({ error, outcome, stop }) => {
    const store = freshStore();
    const reports = quietReports();
    let tries = 0;
    const calls: PushCalls = {
      saveContent: () => {
        tries += 1;
        return Promise.reject(error);
      },
      uploadThumbnail: () => Promise.resolve({ thumbnailUrl: 'x' }),
    };
    const pusher = new BoardPusher('b1', store, calls, reports);
    await store.update('b1', { content: '{"a":1}', dirty: true });
    expect(await pusher.push()).toBe(outcome);
    expect(await pusher.push()).toBe(outcome);
    expect((await store.read('b1'))?.dirty).toBe(true);
    if (stop) {
      expect(reports.stops).toEqual([stop]);
      expect(tries).toBe(1);
      expect(reports.failures).toEqual([]);
    } else {
      expect(reports.failures).toEqual([error, error]);
      expect(tries).toBe(2);
    }
  });

  it('counts a preview upload answered without an address as failed', async () => {
    const store = freshStore();
    const reports = quietReports();
    const pusher = new BoardPusher('b1', store, { saveContent: () => Promise.resolve({}), uploadThumbnail: () => Promise.resolve({}) }, reports);
    await store.update('b1', { thumbnailDataUrl: 'data:image/png;base64,AA', thumbnailDirty: true });
    expect(await pusher.push()).toBe('failed');
    expect((await store.read('b1'))?.thumbnailDirty).toBe(true);
  });
});

describe('the local store', () => {
  it('merges a partial change over the stored record, else over the defaults', async () => {
    const store = freshStore();
    expect(await store.update('b1', { dirty: true })).toEqual({
      id: 'b1',
      content: '{}',
      updatedAtLocal: '2026-12-15T10:00:00.000Z',
      dirty: true,
      thumbnailDirty: false,
    });
    await store.update('b1', { thumbnailDataUrl: 'data:image/png;base64,AA', thumbnailDirty: true, content: undefined });
    expect(await store.read('b1')).toMatchObject({ content: '{}', dirty: true, thumbnailDirty: true });
  });

  it('finds the records with unpushed changes by scanning (boolean index keys are not indexed)', async () => {
    const store = freshStore();
    await store.update('clean', { dirty: false });
    await store.update('edited', { dirty: true });
    await store.update('previewed', { thumbnailDirty: true });
    expect((await store.pending()).map((record) => record.id).sort()).toEqual(['edited', 'previewed']);
  });

  it('reads many records in one go and removes one', async () => {
    const store = freshStore();
    await store.update('a', {});
    await store.update('b', {});
    await store.remove('a');
    expect([...(await store.readMany(['a', 'b', 'c'])).keys()]).toEqual(['b']);
  });
});

describe('a keep-alive push', () => {
  afterEach(() => vi.unstubAllGlobals());

  it.each([
    { name: 'a small scene is sent with the token', content: '{"elements":[]}', token: 'T', sent: true },
    { name: 'a scene over 64 KiB is not sent at all', content: JSON.stringify({ text: 'x'.repeat(70 * 1024) }), token: 'T', sent: false },
    { name: 'nothing is sent without a token', content: '{}', token: null, sent: false },
  ])('$name', ({ content, token, sent }) => {
    const fetch = vi.fn(() => Promise.resolve(new Response(null)));
    vi.stubGlobal('fetch', fetch);
    expect(sendKeepAlivePush({ baseUrl: 'https://alborz.localhost/', accessToken: token, boardId: 'b1', content })).toBe(sent);
    expect(fetch).toHaveBeenCalledTimes(sent ? 1 : 0);
    if (sent) {
      expect(fetch).toHaveBeenCalledWith('https://alborz.localhost/v1/whiteboards/b1', expect.objectContaining({ method: 'PATCH', keepalive: true, body: `{"content":${content}}` }));
    }
  });
});

it('lets one sync error toast through per 8 seconds', () => {
  let now = 0;
  const allowed = throttle(8000, () => now);
  const seen = [0, 1000, 7999, 8000, 9000, 16_000].map((at) => {
    now = at;
    return allowed();
  });
  expect(seen).toEqual([true, false, false, true, false, true]);
});
