import { callEndpoint, type RequestOptions } from '../core/api/endpoint';
import { liveRoomGrantSchema, liveRoomSchema } from './model';

const conversationRoom = (conversationId: string) => `/v1/chat/conversations/${encodeURIComponent(conversationId)}/live-room`;
const room = (liveRoomId: string) => `/v1/chat/live-rooms/${encodeURIComponent(liveRoomId)}`;

export const startOrJoinLiveRoom = (conversationId: string, options?: RequestOptions) =>
  callEndpoint('chat', { method: 'POST', url: conversationRoom(conversationId) }, liveRoomGrantSchema, options);

/** The conversation's running room; the server's empty answer reads as null. */
export const getLiveRoom = (conversationId: string, options?: RequestOptions, signal?: AbortSignal) =>
  callEndpoint('chat', { url: conversationRoom(conversationId) }, liveRoomSchema.nullable(), options, signal);

export const leaveLiveRoom = (liveRoomId: string, options?: RequestOptions) =>
  callEndpoint<unknown>('chat', { method: 'DELETE', url: `${room(liveRoomId)}/participants/me` }, undefined, options);

export const declineRing = (liveRoomId: string, options?: RequestOptions) =>
  callEndpoint<unknown>('chat', { method: 'DELETE', url: `${room(liveRoomId)}/rings/me` }, undefined, options);

export const lowerHand = (liveRoomId: string, userId: string, options?: RequestOptions) =>
  callEndpoint<unknown>('chat', { method: 'POST', url: `${room(liveRoomId)}/hands/lower`, data: { userId } }, undefined, options);

/**
 * The leave sent while the page goes away for good: a keep-alive request that outlives the page,
 * authorised by the stored access token. Nothing is sent without a token; errors are ignored.
 */
export function sendKeepAliveLeave(chatApiUrl: string, liveRoomId: string, accessToken: string | null): void {
  if (!accessToken) return;
  const url = `${chatApiUrl.replace(/\/+$/, '')}${room(liveRoomId)}/participants/me`;
  fetch(url, { method: 'DELETE', keepalive: true, headers: { Authorization: `Bearer ${accessToken}` }, credentials: 'omit' }).catch(
    () => undefined,
  );
}
