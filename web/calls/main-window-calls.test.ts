import { afterEach, describe, expect, it, vi } from 'vitest';
import { CallController } from './call-controller';
import { CallStore } from './call-store';
import { mainWindowCallActions, provideMainWindowCalls } from './main-window-calls';

const apiDecline = vi.hoisted(() => vi.fn(async () => undefined));
vi.mock('./api', () => ({ declineRing: apiDecline }));

const RING = { liveRoomId: 'r1', conversationId: 'c1', fromUserId: 'caller', expiresAt: '2999-01-01T00:00:00.000Z' };

function panelCalls() {
  const store = new CallStore();
  const decline = vi.fn(async () => undefined);
  const controller = new CallController({
    store,
    userId: 'me',
    organizationId: () => 'alborz.localhost',
    startOrJoin: () => new Promise(() => undefined),
    leave: async () => undefined,
    decline,
    invalidateRoom: () => undefined,
    primeGesture: () => undefined,
    error: () => undefined,
  });
  store.addRing(RING);
  return { store, controller, decline };
}

let withdraw: (() => void) | null = null;
afterEach(() => {
  withdraw?.();
  withdraw = null;
  vi.useRealTimers();
  apiDecline.mockClear();
});

describe('call actions of notifications in the main window', () => {
  it('a decline drops the ring and declines it on the server through the panel\'s calls', async () => {
    const calls = panelCalls();
    withdraw = provideMainWindowCalls(calls);
    await mainWindowCallActions(vi.fn()).declineRing('r1');
    expect(calls.store.incomingRings.get()).toEqual([]);
    expect(calls.decline).toHaveBeenCalledWith('r1');
    expect(apiDecline).not.toHaveBeenCalled();
  });

  it('a decline while no panel is shown still reaches the server', async () => {
    await mainWindowCallActions(vi.fn()).declineRing('r1');
    expect(apiDecline).toHaveBeenCalledWith('r1');
  });

  it('an answer drops the ring and sets the answering intent', async () => {
    const calls = panelCalls();
    withdraw = provideMainWindowCalls(calls);
    await mainWindowCallActions(vi.fn()).answerRing('r1', 'c1');
    expect(calls.store.incomingRings.get()).toEqual([]);
    expect(calls.store.callIntent.get()).toEqual({ conversationId: 'c1', conversationName: null, answering: true });
  });

  it('an answer while no panel is shown opens the conversation and answers once the panel is up', async () => {
    const navigate = vi.fn();
    const answering = mainWindowCallActions(navigate).answerRing('r1', 'c1');
    expect(navigate).toHaveBeenCalledWith('/panel/chat/c1');
    const calls = panelCalls();
    withdraw = provideMainWindowCalls(calls);
    await answering;
    expect(calls.store.callIntent.get()?.answering).toBe(true);
  });

  it('an answer fails when the panel does not come up', async () => {
    vi.useFakeTimers();
    const answering = mainWindowCallActions(vi.fn()).answerRing('r1', 'c1');
    const settled = expect(answering).rejects.toThrow('Calls did not come up to answer live room "r1"');
    await vi.advanceTimersByTimeAsync(8000);
    await settled;
  });

  it('the current call is the panel\'s, and a withdrawn panel has none', () => {
    const calls = panelCalls();
    calls.store.setActiveCall({ liveRoomId: 'r0', conversationId: 'c0', conversationName: null, credential: 'x', mediaUrl: 'wss://m', devices: { microphoneEnabled: true, cameraEnabled: false }, outgoing: false });
    withdraw = provideMainWindowCalls(calls);
    const ask = vi.fn(() => true);
    const actions = mainWindowCallActions(vi.fn(), ask);
    expect(actions.activeCall()?.liveRoomId).toBe('r0');
    expect(actions.confirmLeave()).toBe(true);
    expect(ask).toHaveBeenCalledWith('برای ادامه باید تماس فعلی را ترک کنید. ادامه می‌دهید؟');
    withdraw();
    expect(actions.activeCall()).toBeNull();
  });
});
