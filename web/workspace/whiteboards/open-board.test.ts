import { describe, expect, it } from 'vitest';
import { BoardStore, type RecordChange } from './local-store';
import type { Board } from './model';
import { openBoard } from './open-board';

let counter = 0;
const serverScene = { elements: [{ id: 'server' }], appState: { viewBackgroundColor: '#fff' } };
const board = (change: Partial<Board> = {}): Board => ({
  id: 'b1',
  title: 'طرح',
  updatedAt: '2026-12-15T10:00:00.000Z',
  content: serverScene,
  ...change,
});

describe('opening a board', () => {
  it.each([
    {
      name: 'unpushed local work wins over a newer server copy',
      local: { content: '{"elements":[{"id":"local"}]}', dirty: true, updatedAtLocal: '2020-01-01T00:00:00.000Z' },
      source: 'local',
      elements: [{ id: 'local' }],
    },
    {
      name: 'a clean local copy yields to the server even when the device clock says it is newer',
      local: { content: '{"elements":[{"id":"local"}]}', dirty: false, updatedAtLocal: '2099-01-01T00:00:00.000Z' },
      source: 'server',
      elements: [{ id: 'server' }],
    },
    { name: 'without a local copy the server copy is used', local: null, source: 'server', elements: [{ id: 'server' }] },
    { name: 'dirty local text that is no JSON object opens empty', local: { content: '[1,2]', dirty: true }, source: 'local', elements: [] },
  ])('$name', async ({ local, source, elements }) => {
    const store = new BoardStore(`open-test-${++counter}`);
    if (local) await store.update('b1', local as RecordChange);
    const opened = await openBoard(board(), store);
    expect(opened.source).toBe(source);
    expect(opened.elements).toEqual(elements);
  });

  it('takes the server copy as the clean local record, keeping the old local preview', async () => {
    const store = new BoardStore(`open-test-${++counter}`);
    await store.update('b1', { content: '{}', dirty: false, thumbnailDataUrl: 'data:image/webp;base64,AA', thumbnailDirty: true });
    await openBoard(board({ thumbnailUrl: 'https://alborz.localhost/t' }), store);
    expect(await store.read('b1')).toEqual({
      id: 'b1',
      content: JSON.stringify(serverScene),
      updatedAtLocal: '2026-12-15T10:00:00.000Z',
      lastSyncedAt: '2026-12-15T10:00:00.000Z',
      dirty: false,
      thumbnailDataUrl: 'data:image/webp;base64,AA',
      thumbnailDirty: false,
    });
  });

  it('reads scene parts that are missing or of the wrong kind as empty', async () => {
    const store = new BoardStore(`open-test-${++counter}`);
    const opened = await openBoard(board({ content: { elements: 'no', appState: [1] } }), store);
    expect(opened).toMatchObject({ elements: [], appState: undefined });
  });
});
