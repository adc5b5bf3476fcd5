import { describe, expect, it } from 'vitest';
import { deferred, flush } from '../testing-fakes';
import { PopOutStore, STALE_AFTER_MS } from './pop-out-store';
import type { MiniParticipant, PipFrame, PipState } from './protocol';

class FakeStill {
  closed = false;
  constructor(readonly label: string) {}
  close() {
    this.closed = true;
  }
}

const camera = (identity: string): MiniParticipant => ({
  focus: { identity, isLocal: false, microphoneMuted: false, kind: 'camera' },
  focusName: identity,
  speaking: false,
  videoMuted: false,
});

function stateOf(liveRoomId: string, focusIdentity: string, others: string[] = []): PipState {
  return {
    kind: 'state',
    liveRoomId,
    title: 'تماس',
    status: null,
    focus: { identity: focusIdentity, isLocal: false, microphoneMuted: false, kind: 'camera' },
    focusName: focusIdentity,
    speaking: false,
    participants: others.map(camera),
    overflow: others.length,
    presenting: false,
    microphoneEnabled: true,
    cameraEnabled: true,
    isHandRaised: false,
    emotes: [],
    theme: 'dark',
  };
}

const frameOf = (liveRoomId: string, identity: string, label: string, source: PipFrame['source'] = 'camera'): PipFrame => ({
  kind: 'frame',
  liveRoomId,
  identity,
  source,
  fit: 'cover',
  mirrored: false,
  blob: new Blob([label], { type: 'image/webp' }),
});

/** A store whose stills decode when the test says so, by the blob's text. */
function rig() {
  let now = 0;
  const pending: { label: string; done: ReturnType<typeof deferred<FakeStill>> }[] = [];
  const visibility: boolean[] = [];
  const store = new PopOutStore<FakeStill>({
    decode: async (blob) => {
      const done = deferred<FakeStill>();
      pending.push({ label: await blob.text(), done });
      return done.promise;
    },
    now: () => now,
    changed: () => {},
    visibilityChanged: (shown) => visibility.push(shown),
  });
  const decodeAll = async () => {
    await flush();
    for (const p of pending.splice(0)) p.done.resolve(new FakeStill(p.label));
    await flush();
  };
  const receive = async (message: Parameters<typeof store.receive>[0]) => {
    const done = store.receive(message);
    await decodeAll();
    await done;
  };
  return { store, receive, pending, visibility, decodeAll, advance: (ms: number) => (now += ms) };
}

const shown = (store: PopOutStore<FakeStill>, key: string) => store.picture(key)?.still.label ?? null;

describe('pictures in the pop-out', () => {
  it.each([
    ['a frame of the focus', frameOf('room-1', 'ali', 'a1'), 'ali:camera', 'a1'],
    ['a frame of another room', frameOf('room-2', 'ali', 'a1'), 'ali:camera', null],
    ['a screen frame when the camera is expected', frameOf('room-1', 'ali', 'a1', 'screen'), 'ali:screen', null],
    ['a frame of someone not among the first three cameras', frameOf('room-1', 'p4', 'x'), 'p4:camera', null],
    ['a frame of the third camera entry', frameOf('room-1', 'p3', 'x'), 'p3:camera', 'x'],
  ])('%s', async (_name, frame, key, expected) => {
    const { store, receive } = rig();
    await receive(stateOf('room-1', 'ali', ['p1', 'p2', 'p3', 'p4']));
    await receive(frame);
    expect(shown(store, key)).toBe(expected);
  });

  it('keeps the newest still when an older one finishes decoding later, and releases the loser', async () => {
    const { store, receive, pending } = rig();
    await receive(stateOf('room-1', 'ali'));
    void store.receive(frameOf('room-1', 'ali', 'old'));
    void store.receive(frameOf('room-1', 'ali', 'new'));
    await flush();
    const [older, newer] = pending.splice(0);
    const newStill = new FakeStill('new');
    const oldStill = new FakeStill('old');
    newer!.done.resolve(newStill);
    await flush();
    older!.done.resolve(oldStill);
    await flush();
    expect(shown(store, 'ali:camera')).toBe('new');
    expect(oldStill.closed).toBe(true);
    expect(newStill.closed).toBe(false);
  });

  it('releases a replaced still', async () => {
    const { store, receive } = rig();
    await receive(stateOf('room-1', 'ali'));
    await receive(frameOf('room-1', 'ali', 'first'));
    const first = store.picture('ali:camera')!.still;
    await receive(frameOf('room-1', 'ali', 'second'));
    expect(first.closed).toBe(true);
  });

  it('drops the pictures of keys a new state no longer expects, and all of them when the room changes', async () => {
    const { store, receive } = rig();
    await receive(stateOf('room-1', 'ali', ['p1', 'p2']));
    await receive(frameOf('room-1', 'ali', 'a'));
    await receive(frameOf('room-1', 'p1', 'b'));
    await receive(frameOf('room-1', 'p2', 'c'));
    const p2 = store.picture('p2:camera')!.still;
    await receive(stateOf('room-1', 'ali', ['p1']));
    expect([shown(store, 'ali:camera'), shown(store, 'p1:camera'), shown(store, 'p2:camera')]).toEqual(['a', 'b', null]);
    expect(p2.closed).toBe(true);
    await receive(stateOf('room-2', 'ali', ['p1']));
    expect([shown(store, 'ali:camera'), shown(store, 'p1:camera')]).toEqual([null, null]);
  });

  it('falls back to the avatar once the last still is two seconds old, until a new one comes', async () => {
    const { store, receive, advance } = rig();
    await receive(stateOf('room-1', 'ali'));
    await receive(frameOf('room-1', 'ali', 'a'));
    advance(STALE_AFTER_MS - 1);
    expect(store.sweep()).toBe(false);
    expect(shown(store, 'ali:camera')).toBe('a');
    advance(1);
    expect(store.sweep()).toBe(true);
    expect(shown(store, 'ali:camera')).toBe(null);
    await receive(frameOf('room-1', 'ali', 'b'));
    expect(shown(store, 'ali:camera')).toBe('b');
  });

  it('shows its window with the first state and hides it at the end of that room only', async () => {
    const { store, receive, visibility } = rig();
    await receive(stateOf('room-1', 'ali'));
    await receive(stateOf('room-1', 'ali', ['p1']));
    await receive({ kind: 'end', liveRoomId: 'room-0' });
    expect(store.state?.liveRoomId).toBe('room-1');
    await receive(frameOf('room-1', 'ali', 'a'));
    const still = store.picture('ali:camera')!.still;
    await receive({ kind: 'end', liveRoomId: 'room-1' });
    expect(store.state).toBe(null);
    expect(still.closed).toBe(true);
    expect(visibility).toEqual([true, false]);
  });

  it('drops a still that finishes decoding after the page closed', async () => {
    const { store, receive, pending } = rig();
    await receive(stateOf('room-1', 'ali'));
    void store.receive(frameOf('room-1', 'ali', 'late'));
    await flush();
    store.close();
    const still = new FakeStill('late');
    pending[0]!.done.resolve(still);
    await flush();
    expect(still.closed).toBe(true);
  });
});
