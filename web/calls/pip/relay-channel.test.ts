import { describe, expect, it } from 'vitest';
import type { PipAction } from './protocol';
import { ROOM_ONE_STATE } from './test-states';
import { type ChannelPort, RelayChannel } from './relay-channel';

class FakePort implements ChannelPort {
  readonly posted: unknown[] = [];
  closed = false;
  #listener: ((event: MessageEvent) => void) | null = null;
  postMessage(message: unknown) {
    if (this.closed) throw new Error('closed');
    this.posted.push(message);
  }
  addEventListener(_type: 'message', listener: (event: MessageEvent) => void) {
    this.#listener = listener;
  }
  close() {
    this.closed = true;
  }
  deliver(data: unknown) {
    this.#listener?.(new MessageEvent('message', { data }));
  }
}

const { kind: _kind, liveRoomId: _room, ...state } = ROOM_ONE_STATE;

describe('the main window side of the relay', () => {
  it('posts a state once per change, and again when forced', () => {
    const port = new FakePort();
    const relay = new RelayChannel(port, 'room-1', () => {});
    expect(relay.postState(state)).toBe(true);
    expect(relay.postState({ ...state })).toBe(false);
    expect(relay.postState({ ...state, speaking: true })).toBe(true);
    expect(relay.postState({ ...state, speaking: true }, true)).toBe(true);
    expect(port.posted).toEqual([
      { kind: 'state', liveRoomId: 'room-1', ...state },
      { kind: 'state', liveRoomId: 'room-1', ...state, speaking: true },
      { kind: 'state', liveRoomId: 'room-1', ...state, speaking: true },
    ]);
  });

  it.each([
    ['a leave for this room', { kind: 'action', liveRoomId: 'room-1', action: 'leave' }, ['leave']],
    ['an emote for this room', { kind: 'action', liveRoomId: 'room-1', action: 'emote', emoji: '🔥' }, ['emote 🔥']],
    ['a leave for another room', { kind: 'action', liveRoomId: 'room-0', action: 'leave' }, []],
    ['a malformed action', { kind: 'action', liveRoomId: 'room-1', action: 'leave-all' }, []],
    ['its own state echoed', { kind: 'state', liveRoomId: 'room-1', ...state }, []],
  ])('hands on %s: %j', (_name, data, expected) => {
    const port = new FakePort();
    const seen: string[] = [];
    new RelayChannel(port, 'room-1', (a: PipAction) => seen.push(a.action === 'emote' ? `emote ${a.emoji}` : a.action));
    port.deliver(data);
    expect(seen).toEqual(expected);
  });

  it('posts end once when closed, then posts and hands on nothing', () => {
    const port = new FakePort();
    const seen: string[] = [];
    const relay = new RelayChannel(port, 'room-1', (a) => seen.push(a.action));
    relay.close();
    relay.close();
    relay.postFrame({ blob: new Blob([], { type: 'image/webp' }), identity: 'u', source: 'camera', fit: 'cover', mirrored: false });
    port.deliver({ kind: 'action', liveRoomId: 'room-1', action: 'leave' });
    expect(port.posted).toEqual([{ kind: 'end', liveRoomId: 'room-1' }]);
    expect(port.closed).toBe(true);
    expect(seen).toEqual([]);
  });
});
