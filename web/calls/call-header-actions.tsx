import { useQuery, useQueryClient } from '@tanstack/react-query';
import { useEffect } from 'react';
import { findConversation } from '../chat/conversation-cache';
import { getLiveRoom } from './api';
import { useAtom } from './call-store';
import { useCalls } from './call-context';
import { liveRoomKeys } from './model';
import { persianNumber } from '../core/format/persian-number';

/** The conversation's live room, feeding who-is-in-which-room as it settles. */
export function useLiveRoom(conversationId: string, { enabled = true } = {}) {
  const { store } = useCalls();
  const query = useQuery({
    queryKey: liveRoomKeys.conversation(conversationId),
    queryFn: ({ signal }) => getLiveRoom(conversationId, {}, signal),
    enabled,
  });
  useEffect(() => {
    if (query.data === undefined) return;
    if (query.data === null) store.dispatchLiveRooms({ type: 'clearConversation', conversationId });
    else store.dispatchLiveRooms({ type: 'replace', liveRoomId: query.data.id, conversationId, participantIds: query.data.participantIds });
  }, [query.data, conversationId, store]);
  return query;
}

export function callActionLabel(inThisCall: boolean, roomExists: boolean): string {
  if (inThisCall) return 'شما در این تماس هستید';
  return roomExists ? 'پیوستن به تماس' : 'شروع تماس';
}

/** The call button and participant count of a conversation header. */
export function CallHeaderActions({ conversationId }: { conversationId: string }) {
  const { store, controller } = useCalls();
  const client = useQueryClient();
  const active = useAtom(store.activeCall);
  const room = useLiveRoom(conversationId).data ?? null;
  const conversation = findConversation(client, conversationId);
  if (conversation && conversation.type !== 'direct' && conversation.type !== 'group') return null;
  const inThisCall = active?.conversationId === conversationId;
  const count = room?.participantIds.length ?? 0;
  const name = conversation ? (conversation.name ?? conversation.peer?.fullName ?? null) : null;
  return (
    <div className="call-header-actions">
      {count > 0 && <span className="call-badge">{`${persianNumber(count)} نفر در تماس`}</span>}
      <button
        type="button"
        className={`btn ${room && !inThisCall ? 'success' : ''}`}
        disabled={inThisCall}
        onClick={() => controller.startOrJoin(conversationId, name)}
      >
        {callActionLabel(inThisCall, room !== null)}
      </button>
    </div>
  );
}
