import { beforeEach, describe, expect, it, vi } from 'vitest';
import { ApiError } from '../core/api/api-error';
import { CallController } from './call-controller';
import { CallStore } from './call-store';
import type { LiveRoomGrant } from './model';
import { deferred, flush } from './testing-fakes';

const ME = 'me';

function grant(conversationId: string, liveRoomId: string, startedBy = ME, participantIds = [ME]): LiveRoomGrant {
  return {
    liveRoom: { id: liveRoomId, conversationId, startedBy, startedAt: '2026-08-01T10:00:00.000Z', participantIds, endedAt: null },
    credential: `cred-${liveRoomId}`,
    mediaUrl: 'wss://media.example',
  };
}

let store: CallStore;
let answers: Map<string, ReturnType<typeof deferred<LiveRoomGrant>>[]>;
let deps: ConstructorParameters<typeof CallController>[0];
let controller: CallController;

beforeEach(() => {
  store = new CallStore();
  answers = new Map();
  deps = {
    store,
    userId: ME,
    organizationId: () => 'alborz.localhost',
    startOrJoin: vi.fn((conversationId: string) => {
      const pending = deferred<LiveRoomGrant>();
      answers.set(conversationId, [...(answers.get(conversationId) ?? []), pending]);
      return pending.promise;
    }),
    leave: vi.fn(async () => undefined),
    decline: vi.fn(async () => undefined),
    invalidateRoom: vi.fn(),
    primeGesture: vi.fn(),
    error: vi.fn(),
  };
  controller = new CallController(deps);
  controller.start();
});

const answer = (conversationId: string, value: LiveRoomGrant, index = 0) => answers.get(conversationId)![index]!.resolve(value);

describe('CallController', () => {
  it('turns an intent into the active call with default devices and clears the intent', async () => {
    controller.startOrJoin('c1', 'تیم');
    expect(deps.primeGesture).toHaveBeenCalledTimes(1);
    answer('c1', grant('c1', 'r1'));
    await flush();
    expect(store.callIntent.get()).toBeNull();
    expect(store.activeCall.get()).toEqual({
      organizationId: 'alborz.localhost',
      liveRoomId: 'r1',
      conversationId: 'c1',
      conversationName: 'تیم',
      credential: 'cred-r1',
      mediaUrl: 'wss://media.example',
      devices: { microphoneEnabled: true, cameraEnabled: false },
      outgoing: true,
    });
  });

  it.each([
    { name: 'started by someone else', room: grant('c1', 'r1', 'other', ['other', ME]), answering: false, outgoing: false },
    { name: 'answered, even when alone in it', room: grant('c1', 'r1', 'other', [ME]), answering: true, outgoing: false },
    { name: 'rejoined while alone in it', room: grant('c1', 'r1', 'other', [ME]), answering: false, outgoing: true },
  ])('a call $name is outgoing: $outgoing', async ({ room, answering, outgoing }) => {
    store.callIntent.set(answering ? { conversationId: 'c1', conversationName: null, answering: true } : { conversationId: 'c1', conversationName: null });
    answer('c1', room);
    await flush();
    expect(store.activeCall.get()?.outgoing).toBe(outgoing);
  });

  it('a grant that arrives after "انصراف" leaves the window idle and the room on the server', async () => {
    controller.startOrJoin('c1', null);
    controller.cancel();
    answer('c1', grant('c1', 'r1'));
    await flush();
    expect(store.callIntent.get()).toBeNull();
    expect(store.activeCall.get()).toBeNull();
    expect(deps.leave).toHaveBeenCalledWith('r1');
  });

  it('the same intent set twice while its grant is pending joins once', async () => {
    controller.startOrJoin('c1', null);
    store.callIntent.set({ conversationId: 'c1', conversationName: null });
    expect(deps.startOrJoin).toHaveBeenCalledTimes(1);
    answer('c1', grant('c1', 'r1'));
    await flush();
    expect(store.activeCall.get()?.liveRoomId).toBe('r1');
  });

  it('when a second intent replaces the first, only the second grant is used, in whatever order they come', async () => {
    controller.startOrJoin('c1', null);
    controller.startOrJoin('c2', null);
    answer('c2', grant('c2', 'r2'));
    await flush();
    answer('c1', grant('c1', 'r1'));
    await flush();
    expect(store.activeCall.get()?.liveRoomId).toBe('r2');
    expect(deps.leave).toHaveBeenCalledExactlyOnceWith('r1');
  });

  it('joining another conversation during a call leaves the old room without a notice', async () => {
    controller.startOrJoin('c1', null);
    answer('c1', grant('c1', 'r1'));
    await flush();
    store.addRing({ liveRoomId: 'r2', conversationId: 'c2', fromUserId: 'x', expiresAt: '2026-08-01T10:00:30.000Z' });
    controller.startOrJoin('c2', null);
    answer('c2', grant('c2', 'r2', 'x', ['x', ME]));
    await flush();
    expect(deps.leave).toHaveBeenCalledWith('r1');
    expect(store.activeCall.get()?.liveRoomId).toBe('r2');
    expect(store.callExitNotice.get()).toBeNull();
    expect(store.incomingRings.get()).toEqual([]);
  });

  it.each([
    { code: 'QUOTA_EXCEEDED', status: 403, text: 'این تماس پر است' },
    { code: 'GONE', status: 410, text: 'این تماس پایان یافته است' },
    { code: 'FORBIDDEN', status: 403, text: 'شما از این تماس حذف شده‌اید' },
  ])('a join refused with $code shows "$text", keeps the overlay and does not retry', async ({ code, status, text }) => {
    controller.startOrJoin('c1', null);
    answers.get('c1')![0]!.reject(new ApiError({ message: 'refused', status, problem: { type: 'about:blank', title: code, status, code } as never }));
    await flush();
    expect(deps.error).toHaveBeenCalledExactlyOnceWith(text);
    expect(store.callIntent.get()).toEqual({ conversationId: 'c1', conversationName: null });
    store.callIntent.set({ conversationId: 'c1', conversationName: null });
    expect(deps.startOrJoin).toHaveBeenCalledTimes(1);
  });

  it('after a call ends the same conversation can be joined again', async () => {
    controller.startOrJoin('c1', null);
    answer('c1', grant('c1', 'r1'));
    await flush();
    controller.exit('r1', 'lost');
    expect(store.callExitNotice.get()).toEqual({ reason: 'lost', conversationId: 'c1', conversationName: null });
    controller.rejoin('c1', null);
    answer('c1', grant('c1', 'r1'), 1);
    await flush();
    expect(store.activeCall.get()?.liveRoomId).toBe('r1');
    expect(store.callExitNotice.get()).toBeNull();
  });

  it.each([
    { reason: 'superseded' as const, leaves: false },
    { reason: 'lost' as const, leaves: true },
  ])('a media exit "$reason" raises its notice; the room is left on the server: $leaves', async ({ reason, leaves }) => {
    controller.startOrJoin('c1', 'تیم');
    answer('c1', grant('c1', 'r1'));
    await flush();
    controller.exit('r1', reason);
    expect(store.activeCall.get()).toBeNull();
    expect(store.callExitNotice.get()).toEqual({ reason, conversationId: 'c1', conversationName: 'تیم' });
    expect(vi.mocked(deps.leave).mock.calls.length > 0).toBe(leaves);
  });

  it('declining drops the ring before the server answers', async () => {
    store.addRing({ liveRoomId: 'r9', conversationId: 'c9', fromUserId: 'x', expiresAt: '2026-08-01T10:00:30.000Z' });
    const declined = controller.declineRing('r9');
    expect(store.incomingRings.get()).toEqual([]);
    await declined;
    expect(deps.decline).toHaveBeenCalledWith('r9');
  });

  it('the user\'s leave clears the call even when the server refuses', async () => {
    controller.startOrJoin('c1', null);
    answer('c1', grant('c1', 'r1'));
    await flush();
    vi.mocked(deps.leave).mockRejectedValueOnce(new Error('offline'));
    await controller.userLeave();
    expect(store.activeCall.get()).toBeNull();
    expect(deps.invalidateRoom).toHaveBeenLastCalledWith('c1');
  });
});
