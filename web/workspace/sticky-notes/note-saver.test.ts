import { QueryClient } from '@tanstack/react-query';
import { describe, expect, it, vi } from 'vitest';
import { ApiError } from '../../core/api/api-error';
import type { NoteChange, StickyNote } from './model';
import { NoteSaver, notesKey } from './note-saver';
import { testNote } from './test-notes';

const serverNote = (id: string, change: NoteChange = {}): StickyNote => testNote({ id, ...change });

/** A PATCH that answers only when the test says so, counting what was sent. */
function fakeServer() {
  const calls: { id: string; change: NoteChange; answer(note?: StickyNote): void; fail(status: number): void }[] = [];
  const patch = (id: string, change: NoteChange) =>
    new Promise<StickyNote>((resolve, reject) => {
      calls.push({
        id,
        change,
        answer: (note) => resolve(note ?? serverNote(id, change)),
        fail: (status) => reject(new ApiError({ message: 'failed', status })),
      });
    });
  return { calls, patch };
}

function setUp() {
  const client = new QueryClient({ defaultOptions: { queries: { retry: false } } });
  client.setQueryData(notesKey, [serverNote('a'), serverNote('b')]);
  const server = fakeServer();
  const logged: string[] = [];
  const saver = new NoteSaver({ client, patch: server.patch, log: (message) => logged.push(message) });
  return { client, server, saver, logged };
}

describe('the note saver', () => {
  it('saves two quick edits of one note as one PATCH and clears the entry', async () => {
    const { client, server, saver } = setUp();
    saver.change('a', { position: { x: 10, y: 0 } });
    saver.change('a', { title: 'خرید' });
    const round = saver.flush();
    expect(server.calls.map((call) => call.change)).toEqual([{ position: { x: 10, y: 0 }, title: 'خرید' }]);
    server.calls[0]!.answer();
    await round;
    expect(saver.hasPending).toBe(false);
    expect(client.getQueryData<StickyNote[]>(notesKey)![0]).toMatchObject({ title: 'خرید', position: { x: 10, y: 0 } });
  });

  it('keeps one request in flight per note and sends a change made meanwhile right after it', async () => {
    const { server, saver } = setUp();
    saver.change('a', { title: 'یک' });
    const first = saver.flush();
    saver.change('a', { title: 'دو' });
    const second = saver.flush();
    expect(server.calls).toHaveLength(1);
    server.calls[0]!.answer();
    // The first answer did not clear the newer change; it goes out once the first is answered.
    await vi.waitFor(() => expect(server.calls.map((call) => call.change.title)).toEqual(['یک', 'دو']));
    expect(saver.pending.get('a')).toEqual({ title: 'دو' });
    server.calls[1]!.answer();
    await Promise.all([first, second]);
    expect(saver.hasPending).toBe(false);
  });

  it.each([
    { status: 0, kept: true },
    { status: 503, kept: true },
    { status: 429, kept: true },
    { status: 404, kept: false },
    { status: 410, kept: false },
    { status: 422, kept: false },
    { status: 400, kept: false },
  ])('after a failure with status $status the change is kept: $kept', async ({ status, kept }) => {
    const { client, server, saver, logged } = setUp();
    let refetched = false;
    client.getQueryCache().subscribe((event) => {
      if (event.type === 'updated' && event.action.type === 'invalidate') refetched = true;
    });
    saver.change('b', { isActive: false });
    const round = saver.flush();
    server.calls[0]!.fail(status);
    await round;
    expect(saver.pending.has('b')).toBe(kept);
    expect(refetched).toBe(!kept);
    expect(logged).toEqual(['Save sticky note error:']);
  });

  it('drops a note gone elsewhere even when it changed again meanwhile', async () => {
    const { server, saver } = setUp();
    saver.change('a', { title: 'یک' });
    const round = saver.flush();
    saver.change('a', { title: 'دو' });
    server.calls[0]!.fail(404);
    await round;
    expect(saver.hasPending).toBe(false);
    expect(server.calls).toHaveLength(1);
  });

  it('holds rounds during a drag and runs the one asked for on release', async () => {
    const { server, saver } = setUp();
    saver.hold(true);
    saver.change('a', { position: { x: 5, y: 5 } });
    await saver.flush();
    expect(server.calls).toHaveLength(0);
    saver.hold(false);
    expect(server.calls).toHaveLength(1);
  });
});
