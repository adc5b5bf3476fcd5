import { QueryClient } from '@tanstack/react-query';
import { describe, expect, it, vi } from 'vitest';
import { ApiError } from '../../core/api/api-error';
import { PROBLEM_MESSAGES } from '../../core/api/problem-details';
import type { NoteChange, StickyNote } from './model';
import { NoteSaver, notesKey } from './note-saver';
import { BODY_TOO_LONG, TITLE_TOO_LONG } from './refusal';
import { testNote } from './test-notes';

const serverNote = (id: string, change: NoteChange = {}): StickyNote => testNote({ id, ...change });

/** An error answer; 4xx ones carry a problem body with the field named by `pointer`. */
function refusedError(status: number, pointer?: string): ApiError {
  const code = status === 0 || status >= 500 || status === 429 ? null : status === 404 || status === 410 ? 'NOT_FOUND' : 'VALIDATION_FAILED';
  const problem = code ? { type: 'about:blank', title: 'x', status, code, errors: pointer ? [{ pointer, detail: 'too long' }] : undefined } : null;
  return new ApiError({ message: 'failed', status, problem: problem as ApiError['problem'] });
}

/** A PATCH that answers only when the test says so, counting what was sent. */
function fakeServer() {
  const calls: { id: string; change: NoteChange; answer(note?: StickyNote): void; fail(status: number, pointer?: string): void }[] = [];
  const patch = (id: string, change: NoteChange) =>
    new Promise<StickyNote>((resolve, reject) => {
      calls.push({
        id,
        change,
        answer: (note) => resolve(note ?? serverNote(id, change)),
        fail: (status, pointer) => reject(refusedError(status, pointer)),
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
    { status: 0, kept: true, refusal: undefined, refetched: false },
    { status: 503, kept: true, refusal: undefined, refetched: false },
    { status: 429, kept: true, refusal: undefined, refetched: false },
    { status: 404, kept: false, refusal: undefined, refetched: true },
    { status: 410, kept: false, refusal: undefined, refetched: true },
    { status: 422, kept: true, refusal: PROBLEM_MESSAGES.VALIDATION_FAILED, refetched: false },
    { status: 400, kept: true, refusal: PROBLEM_MESSAGES.VALIDATION_FAILED, refetched: false },
    { status: 413, kept: true, refusal: BODY_TOO_LONG, refetched: false },
  ])('after a failure with status $status the change is kept: $kept, refused: $refusal', async ({ status, kept, refusal, refetched: expectRefetch }) => {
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
    expect(saver.refusals.get('b')).toBe(refusal);
    expect(refetched).toBe(expectRefetch);
    expect(logged).toEqual(['Save sticky note error:']);
  });

  it('keeps a refused change on screen, sends it no more, and sends it again once the person changes it', async () => {
    const { server, saver } = setUp();
    saver.change('a', { title: 'عنوان' });
    const first = saver.flush();
    server.calls[0]!.fail(422, '/title');
    await first;
    expect(saver.refusals.get('a')).toBe(TITLE_TOO_LONG);
    expect(saver.hasUnsaved).toBe(true);
    await saver.flush();
    expect(server.calls).toHaveLength(1);
    saver.change('a', { title: 'کوتاه' });
    expect(saver.refusals.has('a')).toBe(false);
    const again = saver.flush();
    expect(server.calls.map((call) => call.change)).toEqual([{ title: 'عنوان' }, { title: 'کوتاه' }]);
    server.calls[1]!.answer();
    await again;
    expect(saver.hasPending).toBe(false);
  });

  it('lets the person discard a refused change, and the notes are read again', async () => {
    const { client, server, saver } = setUp();
    const invalidate = vi.spyOn(client, 'invalidateQueries');
    saver.change('a', { body: '<p>متن</p>' });
    const round = saver.flush();
    server.calls[0]!.fail(403);
    await round;
    saver.discard('a');
    expect(saver.pending.has('a')).toBe(false);
    expect(saver.refusals.has('a')).toBe(false);
    expect(invalidate).toHaveBeenCalledWith({ queryKey: notesKey });
  });

  it.each([
    { field: 'title', change: { title: 'ت'.repeat(501) }, reason: TITLE_TOO_LONG },
    { field: 'body', change: { body: 'م'.repeat(200_001) }, reason: BODY_TOO_LONG },
  ])('refuses a $field over the server limit without sending it', async ({ change, reason }) => {
    const { server, saver } = setUp();
    saver.change('a', change);
    await saver.flush();
    expect(server.calls).toHaveLength(0);
    expect(saver.refusals.get('a')).toBe(reason);
  });

  it('takes the text an editor still holds before a round', async () => {
    const { server, saver } = setUp();
    const release = saver.holdDraft(() => {
      release();
      saver.change('a', { body: '<p>آخرین کلمه</p>' });
    });
    expect(saver.hasUnsaved).toBe(true);
    void saver.flush();
    expect(server.calls.map((call) => call.change)).toEqual([{ body: '<p>آخرین کلمه</p>' }]);
  });

  it('counts a re-clamp the board made itself as nothing to ask about, yet saves it', async () => {
    const { server, saver } = setUp();
    saver.change('a', { position: { x: 0, y: 0 } }, { quiet: true });
    expect(saver.hasUnsaved).toBe(false);
    void saver.flush();
    expect(server.calls).toHaveLength(1);
    saver.change('a', { title: 'خرید' });
    expect(saver.hasUnsaved).toBe(true);
  });

  it('sends each change once as the page goes away, skipping refused ones', async () => {
    const { server, saver } = setUp();
    saver.change('b', { title: 'رد' });
    const round = saver.flush();
    server.calls[0]!.fail(422);
    await round;
    saver.change('a', { title: 'یک' });
    const sent: string[] = [];
    const send = (id: string) => {
      sent.push(id);
      return true;
    };
    saver.sendOnLeave(send);
    saver.sendOnLeave(send);
    expect(sent).toEqual(['a']);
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
