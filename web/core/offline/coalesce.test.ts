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

  it('returns a single row unchanged', () => {
    const only = row('chat.send', { content: 'a' });
    expect(coalesceEntityRows([only])).toEqual({ kept: [only], dropped: [] });
  });
});
