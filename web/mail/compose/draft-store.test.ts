import { describe, expect, it } from 'vitest';
import { ApiError } from '../../core/api/api-error';
import { saveBeforeLeaving, sendFromDraft } from './compose-actions';
import { CONFLICT_MESSAGE, DraftStore, type DraftFields, type SavedDraft } from './draft-store';

interface Call {
  kind: 'create' | 'update';
  id?: string;
  version?: number;
  content: string;
  answer(saved: SavedDraft): void;
  fail(error: unknown): void;
}

/** A draft server whose answers the test gives, one call at a time. */
function fakeServer() {
  const calls: Call[] = [];
  const call = (kind: Call['kind'], fields: DraftFields, id?: string, version?: number) =>
    new Promise<SavedDraft>((answer, fail) => calls.push({ kind, id, version, content: fields.content, answer, fail }));
  return {
    calls,
    server: {
      create: (fields: DraftFields) => call('create', fields),
      update: (id: string, fields: DraftFields, version: number) => call('update', fields, id, version),
    },
  };
}

function setUp() {
  const { calls, server } = fakeServer();
  const editor = { content: '<p>اول</p>' };
  let cleaned = 0;
  const store = new DraftStore(
    server,
    () => ({ subject: 'موضوع', content: editor.content, to: [], cc: [], bcc: [], tags: [], attachmentIds: [] }),
    () => (cleaned += 1),
  );
  const type = (content: string) => {
    editor.content = content;
    store.markEdited();
  };
  return { calls, store, type, cleaned: () => cleaned };
}

const flush = () => new Promise<void>((resolve) => queueMicrotask(resolve)).then(() => new Promise<void>((resolve) => setTimeout(resolve, 0)));
const conflict = () =>
  new ApiError({ message: 'conflict', status: 409, problem: { type: 'about:blank', title: 'Version conflict', status: 409, code: 'VERSION_CONFLICT', currentVersion: 5 } as never });

describe('saving a draft while another save runs', () => {
  it.each([
    {
      name: 'two saves during a save become one further save of the latest text, from the new id and version',
      run: async ({ calls, store, type }: ReturnType<typeof setUp>) => {
        type('<p>اول</p>');
        const first = store.save();
        type('<p>دوم</p>');
        const second = store.save();
        type('<p>سوم</p>');
        const third = store.save();
        calls[0]!.answer({ id: 'd1', version: 1, updatedAt: 't1' });
        await first;
        await flush();
        expect(calls.map((c) => [c.kind, c.id, c.version, c.content])).toEqual([
          ['create', undefined, undefined, '<p>اول</p>'],
          ['update', 'd1', 1, '<p>سوم</p>'],
        ]);
        calls[1]!.answer({ id: 'd1', version: 2, updatedAt: 't2' });
        await Promise.all([second, third]);
        return { dirty: store.state.dirty, version: store.state.savedVersion, calls: calls.length };
      },
      expected: { dirty: false, version: 2, calls: 2 },
    },
    {
      name: 'an edit during a save leaves the draft dirty',
      run: async ({ calls, store, type }: ReturnType<typeof setUp>) => {
        type('<p>اول</p>');
        const first = store.save();
        type('<p>بیشتر</p>');
        calls[0]!.answer({ id: 'd1', version: 1, updatedAt: 't1' });
        await first;
        return { dirty: store.state.dirty, version: store.state.savedVersion, calls: calls.length };
      },
      expected: { dirty: true, version: 1, calls: 1 },
    },
  ])('$name', async ({ run, expected }) => {
    const setup = setUp();
    expect(await run(setup)).toEqual(expected);
  });

  it('sends during a save with the id the save gets, so no second draft is made', async () => {
    const { calls, store, type } = setUp();
    type('<p>متن</p>');
    void store.save();
    const posted: ({ draftId: string; version: number } | null)[] = [];
    const sending = sendFromDraft(store, async (draft) => posted.push(draft));
    await flush();
    expect(posted).toEqual([]);
    calls[0]!.answer({ id: 'd1', version: 1, updatedAt: 't1' });
    await sending;
    expect(posted).toEqual([{ draftId: 'd1', version: 1 }]);
    expect(store.state).toMatchObject({ status: 'sent', dirty: false, autosaveEnabled: false });
    await store.save();
    expect(calls).toHaveLength(1);
  });

  it('leaves only when the save covering the last edits has ended, and stays when it fails', async () => {
    const { calls, store, type, cleaned } = setUp();
    type('<p>اول</p>');
    void store.save();
    type('<p>آخر</p>');
    let left = false;
    const leaving = saveBeforeLeaving(store).then(() => (left = true));
    calls[0]!.answer({ id: 'd1', version: 1, updatedAt: 't1' });
    await flush();
    expect(left).toBe(false);
    expect(calls[1]).toMatchObject({ kind: 'update', content: '<p>آخر</p>' });
    calls[1]!.answer({ id: 'd1', version: 2, updatedAt: 't2' });
    await leaving;
    expect(left).toBe(true);
    expect(cleaned()).toBe(1);

    type('<p>باز هم</p>');
    const failing = saveBeforeLeaving(store);
    calls[2]!.fail(new Error('offline'));
    await expect(failing).rejects.toThrow('offline');
    expect(store.state.dirty).toBe(true);
  });

  it('records a version conflict with the current version, keeps the draft dirty and fails the waiting saves too', async () => {
    const { calls, store, type } = setUp();
    store.load({ id: 'd1', version: 3, updatedAt: 't' });
    type('<p>من</p>');
    const first = store.save();
    const waiting = store.save();
    calls[0]!.fail(conflict());
    await expect(first).rejects.toThrow('conflict');
    await expect(waiting).rejects.toThrow('conflict');
    expect(calls.map((c) => c.version)).toEqual([3]);
    expect(store.state).toMatchObject({ dirty: true, conflict: { message: CONFLICT_MESSAGE, currentVersion: 5 }, saving: false });
  });

  it('sends nothing for an empty new draft', async () => {
    const { calls, server } = fakeServer();
    const empty = new DraftStore(server, () => ({ subject: ' ', content: '<p></p>', to: [], cc: [], bcc: [], tags: [], attachmentIds: [] }));
    await empty.save();
    expect(empty.state).toMatchObject({ draftId: null, saving: false });
    expect(calls).toHaveLength(0);
  });
});
