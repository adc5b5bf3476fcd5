import type { QueryClient } from '@tanstack/react-query';
import { chatKeys } from '../chat/queries';
import type { CallStore } from './call-store';
import { type LiveRoom, type LiveRoomEvent, liveRoomKeys } from './model';

export const MUTED_BY_MODERATOR_TEXT = 'یکی از مدیران مکالمه میکروفون شما را بی‌صدا کرد';

export interface LiveRoomEventContext {
  store: CallStore;
  client: QueryClient;
  userId: string;
  info(text: string): void;
}

/** The cached conversation whose live room has this id (first match). */
function cachedRoomEntry(client: QueryClient, liveRoomId: string): [readonly unknown[], LiveRoom] | null {
  for (const [key, room] of client.getQueriesData<LiveRoom | null>({ queryKey: liveRoomKeys.all })) {
    if (room && room.id === liveRoomId) return [key, room];
  }
  return null;
}

function changeParticipants(client: QueryClient, liveRoomId: string, change: (ids: string[]) => string[]): void {
  const found = cachedRoomEntry(client, liveRoomId);
  if (!found) return;
  const [key, room] = found;
  client.setQueryData<LiveRoom | null>(key, { ...room, participantIds: change(room.participantIds) });
}

function endActiveCallIn(context: LiveRoomEventContext, liveRoomId: string, reason: 'ended' | 'superseded'): void {
  const call = context.store.activeCall.get();
  if (!call || call.liveRoomId !== liveRoomId) return;
  context.store.setActiveCall(null);
  context.store.callExitNotice.set({ reason, conversationId: call.conversationId, conversationName: call.conversationName });
}

/** Applies one validated live-room event to the call state and the cached live rooms. */
export function applyLiveRoomEvent(context: LiveRoomEventContext, { event, data }: LiveRoomEvent): void {
  const { store, client, userId } = context;
  switch (event) {
    case 'liveRoomStarted':
      client.setQueryData<LiveRoom | null>(liveRoomKeys.conversation(data.conversationId), { ...data.liveRoom, endedAt: null });
      store.dispatchLiveRooms({
        type: 'replace',
        liveRoomId: data.liveRoom.id,
        conversationId: data.conversationId,
        participantIds: data.liveRoom.participantIds,
      });
      return;
    case 'liveRoomEnded':
      store.dispatchLiveRooms({ type: 'end', liveRoomId: data.liveRoomId });
      if (data.conversationId && client.getQueryData(liveRoomKeys.conversation(data.conversationId)) !== undefined) {
        client.setQueryData(liveRoomKeys.conversation(data.conversationId), null);
      }
      endActiveCallIn(context, data.liveRoomId, 'ended');
      store.dropRing(data.liveRoomId);
      void client.invalidateQueries({ queryKey: chatKeys.conversations() });
      return;
    case 'liveRoomParticipantJoined':
      changeParticipants(client, data.liveRoomId, (ids) => (ids.includes(data.userId) ? ids : [...ids, data.userId]));
      store.dispatchLiveRooms({ type: 'join', liveRoomId: data.liveRoomId, conversationId: data.conversationId, personId: data.userId });
      return;
    case 'liveRoomParticipantLeft':
    case 'liveRoomParticipantRemoved': {
      changeParticipants(client, data.liveRoomId, (ids) => ids.filter((id) => id !== data.userId));
      store.dispatchLiveRooms({ type: 'leave', liveRoomId: data.liveRoomId, personId: data.userId });
      if (event === 'liveRoomParticipantRemoved' && data.userId === userId) {
        const call = store.activeCall.get();
        const inThatRoom = call?.liveRoomId === data.liveRoomId ? call : null;
        if (inThatRoom) store.setActiveCall(null);
        store.callExitNotice.set({
          reason: 'removed',
          conversationId: inThatRoom?.conversationId ?? null,
          conversationName: inThatRoom?.conversationName ?? null,
        });
      }
      return;
    }
    case 'liveRoomParticipantMuted':
      if (data.userId === userId) context.info(MUTED_BY_MODERATOR_TEXT);
      return;
    case 'liveRoomSuperseded':
      endActiveCallIn(context, data.liveRoomId, 'superseded');
      return;
    case 'ringStarted':
      store.addRing(data);
      return;
    case 'ringCancelled':
      store.dropRing(data.liveRoomId);
      return;
    case 'ringProgress':
      store.recordRingProgress(data);
      return;
  }
}
