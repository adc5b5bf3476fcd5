import { describe, expect, it, vi } from 'vitest';
import type { DisconnectKind } from './media-port';
import { MediaSession } from './media-session';
import { FakeMediaRoom, flush } from './testing-fakes';

async function connected() {
  const room = new FakeMediaRoom();
  const session = new MediaSession(room);
  const hooks = { onConnected: vi.fn(), onExit: vi.fn() };
  const close = session.open('wss://m', 'cred', hooks);
  await flush();
  room.connects[0]!.resolve();
  await flush();
  return { room, session, hooks, close };
}

describe('MediaSession', () => {
  it.each<[DisconnectKind, string]>([
    ['client', 'self'],
    ['duplicate', 'superseded'],
    ['removed', 'removed'],
    ['deleted', 'ended'],
    ['closed', 'ended'],
    ['other', 'lost'],
  ])('a %s disconnect while connected closes with %s', async (kind, reason) => {
    const { room, session, hooks } = await connected();
    expect(hooks.onConnected).toHaveBeenCalledTimes(1);
    room.drop(kind);
    expect(session.phase).toEqual({ kind: 'closed', reason });
    expect(hooks.onExit).toHaveBeenCalledWith(reason);
  });

  it('a failed connect ends the call as lost; disconnects outside "connected" are ignored', async () => {
    const room = new FakeMediaRoom();
    const session = new MediaSession(room);
    const hooks = { onConnected: vi.fn(), onExit: vi.fn() };
    vi.spyOn(console, 'error').mockImplementation(() => undefined);
    session.open('wss://m', 'cred', hooks);
    room.drop('other');
    expect(session.phase).toEqual({ kind: 'connecting' });
    await flush();
    room.connects[0]!.reject(new Error('no route'));
    await flush();
    expect(session.phase.kind).toBe('failed');
    expect(hooks.onExit).toHaveBeenCalledExactlyOnceWith('lost');
    expect(hooks.onConnected).not.toHaveBeenCalled();
  });

  it('after the view closed, a late connect and a disconnect change nothing', async () => {
    const room = new FakeMediaRoom();
    const session = new MediaSession(room);
    const hooks = { onConnected: vi.fn(), onExit: vi.fn() };
    const close = session.open('wss://m', 'cred', hooks);
    close();
    await flush();
    room.connects[0]!.resolve();
    await flush();
    room.drop('other');
    expect(hooks.onConnected).not.toHaveBeenCalled();
    expect(hooks.onExit).not.toHaveBeenCalled();
    expect(room.log).toEqual(['connect wss://m cred', 'disconnect']);
  });
});
