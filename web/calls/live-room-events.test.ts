import { QueryClient } from '@tanstack/react-query';
import { beforeEach, describe, expect, it, vi } from 'vitest';
import { CallStore } from './call-store';
import { applyLiveRoomEvent, type LiveRoomEventContext } from './live-room-events';
import { type LiveRoom, liveRoomKeys, parseLiveRoomEvent } from './model';

const room: LiveRoom = { id: 'r1', conversationId: 'c1', startedBy: 'a', startedAt: '2026-08-01T10:00:00.000Z', participantIds: ['a'], endedAt: null };
let context: LiveRoomEventContext;

function apply(event: string, data: unknown) {
  const parsed = parseLiveRoomEvent({ event, data });
  if (!parsed) throw new Error(`not a live-room event: ${event}`);
  applyLiveRoomEvent(context, parsed);
}

beforeEach(() => {
  context = { store: new CallStore(), client: new QueryClient(), userId: 'me', info: vi.fn() };
});

describe('live-room events', () => {
  it('a started room is cached and listed; joins and leaves follow it; its end clears both', () => {
    apply('liveRoomStarted', { conversationId: 'c1', liveRoom: room });
    apply('liveRoomParticipantJoined', { liveRoomId: 'r1', conversationId: 'c1', userId: 'b' });
    expect(context.client.getQueryData(liveRoomKeys.conversation('c1'))).toMatchObject({ participantIds: ['a', 'b'] });
    apply('liveRoomParticipantLeft', { liveRoomId: 'r1', conversationId: 'c1', userId: 'a' });
    expect(context.store.liveRooms.get().get('r1')).toEqual({ conversationId: 'c1', participantIds: ['b'] });
    expect([...context.store.busyUserIds('me')]).toEqual(['b']);
    apply('liveRoomEnded', { conversationId: 'c1', liveRoomId: 'r1', endedAt: '2026-08-01T10:05:00.000Z' });
    expect(context.client.getQueryData(liveRoomKeys.conversation('c1'))).toBeNull();
    expect(context.store.liveRooms.get().size).toBe(0);
  });

  it.each([
    { event: 'liveRoomEnded', data: { conversationId: 'c1', liveRoomId: 'r1', endedAt: '2026-08-01T10:05:00.000Z' }, reason: 'ended' },
    { event: 'liveRoomSuperseded', data: { liveRoomId: 'r1' }, reason: 'superseded' },
    { event: 'liveRoomParticipantRemoved', data: { liveRoomId: 'r1', userId: 'me', removedBy: 'boss' }, reason: 'removed' },
  ])('$event ends the active call in that room with the notice "$reason"', ({ event, data, reason }) => {
    context.store.setActiveCall({
      liveRoomId: 'r1', conversationId: 'c1', conversationName: 'تیم', credential: 'x', mediaUrl: 'wss://m',
      devices: { microphoneEnabled: true, cameraEnabled: false }, outgoing: false,
    });
    apply(event, data);
    expect(context.store.activeCall.get()).toBeNull();
    expect(context.store.callExitNotice.get()).toEqual({ reason, conversationId: 'c1', conversationName: 'تیم' });
  });

  it('being removed from a room that is not the active call gives a notice without a conversation', () => {
    apply('liveRoomParticipantRemoved', { liveRoomId: 'r7', userId: 'me', removedBy: 'boss' });
    expect(context.store.callExitNotice.get()).toEqual({ reason: 'removed', conversationId: null, conversationName: null });
  });

  it('rings: one per room; any cancel drops it; the first final progress wins', () => {
    const ring = { liveRoomId: 'r1', conversationId: 'c1', fromUserId: 'a', expiresAt: '2026-08-01T10:00:30.000Z' };
    apply('ringStarted', ring);
    apply('ringStarted', ring);
    expect(context.store.incomingRings.get()).toEqual([ring]);
    apply('ringCancelled', { liveRoomId: 'r1', reason: 'expired' });
    expect(context.store.incomingRings.get()).toEqual([]);
    for (const state of ['ringing', 'answered', 'declined']) apply('ringProgress', { liveRoomId: 'r1', userId: 'b', state });
    expect(context.store.ringProgress.get()).toEqual([{ liveRoomId: 'r1', userId: 'b', state: 'answered' }]);
  });

  it('a mute by a moderator is told only to the muted person', () => {
    apply('liveRoomParticipantMuted', { liveRoomId: 'r1', userId: 'someone', mutedBy: 'boss' });
    apply('liveRoomParticipantMuted', { liveRoomId: 'r1', userId: 'me', mutedBy: 'boss' });
    expect(context.info).toHaveBeenCalledExactlyOnceWith('یکی از مدیران مکالمه میکروفون شما را بی‌صدا کرد');
  });

  it.each([
    { event: 'ringStarted', data: { liveRoomId: 'r1' } },
    { event: 'ringProgress', data: { liveRoomId: 'r1', userId: 'b', state: 'maybe' } },
    { event: 'newMessage', data: {} },
    { event: '__proto__', data: {} },
  ])('a malformed or foreign frame $event is not a live-room event', ({ event, data }) => {
    expect(parseLiveRoomEvent({ event, data })).toBeNull();
  });
});
