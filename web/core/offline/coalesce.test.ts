import { describe, expect, it } from 'vitest';
import { coalesceEntityRows } from './coalesce';
import type { OutboxRow } from './offline-db';

let seq = 0;
const row = (type: string, payload: Record<string, unknown> = {}): OutboxRow => ({
  opId: `op-${++seq}`,
  type,
  entityId: 'm1',
  scope: 'c1',
  userId: 'u1',
  payload,
  seq,
  status: 'pending',
  attempts: 0,
  nextAttemptAt: 0,
});

describe('coalesceEntityRows', () => {
  it.each([
    { name: 'a send then a delete leaves nothing', rows: () => [row('chat.send'), row('chat.delete')], kept: [] },
    {
      name: 'a send then two edits leaves one send with the last content',
      rows: () => [row('chat.send', { id: 'm1', content: 'a' }), row('chat.edit', { messageId: 'm1', content: 'b' }), row('chat.edit', { messageId: 'm1', content: 'c' })],
      kept: [{ type: 'chat.send', content: 'c' }],
    },
    { name: 'three reads leave the last', rows: () => [row('chat.read', { messageId: 'a' }), row('chat.read', { messageId: 'b' }), row('chat.read', { messageId: 'c' })], kept: [{ type: 'chat.read', messageId: 'c' }] },
    { name: 'edits alone leave the last edit', rows: () => [row('chat.edit', { content: 'x' }), row('chat.edit', { content: 'y' })], kept: [{ type: 'chat.edit', content: 'y' }] },
    { name: 'edits then a delete leave the delete', rows: () => [row('chat.edit'), row('chat.delete', { n: 1 }), row('chat.delete', { n: 2 })], kept: [{ type: 'chat.delete', n: 2 }] },
    {
      name: 'settings of different types each keep their last, in order',
      rows: () => [row('chat.react', { emoji: '👍' }), row('chat.pin', { pinned: true }), row('chat.react', { emoji: null })],
      kept: [{ type: 'chat.pin', pinned: true }, { type: 'chat.react', emoji: null }],
    },
  ])('$name', ({ rows, kept }) => {
    const input = rows();
    const result = coalesceEntityRows(input);
    expect(result.kept.map((r) => ({ type: r.type, ...r.payload }))).toMatchObject(kept);
    expect(result.kept).toHaveLength(kept.length);
    expect([...result.kept, ...result.dropped].map((r) => r.opId).sort()).toEqual(input.map((r) => r.opId).sort());
  });

  // A send that was tried may already be on the server: whatever follows it must still go out.
  const tried = {
    'in flight': { status: 'inflight', attempts: 0 },
    'failed after storing': { status: 'pending', attempts: 1 },
    'failed for good': { status: 'failed', attempts: 8 },
  } as const;
  describe.each(Object.entries(tried))('after a send that was %s', (_, state) => {
    const sent = (payload: Record<string, unknown> = {}) => ({ ...row('chat.send', { id: 'm1', content: 'a', ...payload }), ...state });
    it.each([
      { name: 'an edit goes out after the send', rows: () => [sent(), row('chat.edit', { messageId: 'm1', content: 'b' })], kept: [{ type: 'chat.send', content: 'a' }, { type: 'chat.edit', content: 'b' }] },
      { name: 'a delete goes out after the send', rows: () => [sent(), row('chat.delete', { messageId: 'm1' })], kept: [{ type: 'chat.send' }, { type: 'chat.delete' }] },
      {
        name: 'a reaction and a delete go out after the send',
        rows: () => [sent(), row('chat.react', { emoji: '👍' }), row('chat.delete', { messageId: 'm1' })],
        kept: [{ type: 'chat.send' }, { type: 'chat.react', emoji: '👍' }, { type: 'chat.delete' }],
      },
    ])('$name', ({ rows, kept }) => {
      const result = coalesceEntityRows(rows());
      expect(result.kept.map((r) => ({ type: r.type, ...r.payload }))).toMatchObject(kept);
      expect(result.kept).toHaveLength(kept.length);
    });
  });

  it('drops reactions and pins with a send and delete that never went out', () => {
    const result = coalesceEntityRows([row('chat.send'), row('chat.react', { emoji: '👍' }), row('chat.pin', { pinned: true }), row('chat.delete')]);
    expect(result.kept).toEqual([]);
    expect(result.dropped).toHaveLength(4);
  });

  it('returns a single row unchanged', () => {
    const only = row('chat.send', { content: 'a' });
    expect(coalesceEntityRows([only])).toEqual({ kept: [only], dropped: [] });
  });
});
