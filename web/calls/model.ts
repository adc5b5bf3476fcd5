import { z } from 'zod';

const id = z.string().min(1);

export const liveRoomSchema = z.object({
  id,
  conversationId: id.nullable(),
  startedBy: id,
  startedAt: z.string(),
  participantIds: z.array(id),
  endedAt: z.string().nullable(),
});
export type LiveRoom = z.infer<typeof liveRoomSchema>;

export const liveRoomGrantSchema = z.object({
  liveRoom: liveRoomSchema,
  credential: z.string().min(1),
  mediaUrl: z.string().min(1),
});
export type LiveRoomGrant = z.infer<typeof liveRoomGrantSchema>;

export interface CallIntent {
  conversationId: string;
  conversationName: string | null;
  answering?: true;
}

export interface CallDevices {
  microphoneEnabled: boolean;
  cameraEnabled: boolean;
  audioDeviceId?: string;
  videoDeviceId?: string;
  audioOutputDeviceId?: string;
}

export const DEFAULT_DEVICES: CallDevices = { microphoneEnabled: true, cameraEnabled: false };

export interface ActiveCall {
  organizationId?: string;
  liveRoomId: string;
  conversationId: string;
  conversationName: string | null;
  credential: string;
  mediaUrl: string;
  devices: CallDevices;
  outgoing: boolean;
}

export interface IncomingRing {
  liveRoomId: string;
  conversationId: string;
  fromUserId: string;
  expiresAt: string;
}

export type RingState = 'ringing' | 'answered' | 'declined' | 'missed';

export interface RingProgressEntry {
  liveRoomId: string;
  userId: string;
  state: RingState;
}

export type ExitReason = 'superseded' | 'removed' | 'ended' | 'lost';

export interface CallExitNotice {
  reason: ExitReason;
  conversationId: string | null;
  conversationName: string | null;
}

export type CallPhase =
  | { kind: 'connecting' }
  | { kind: 'connected' }
  | { kind: 'failed'; error: unknown }
  | { kind: 'closed'; reason: ExitReason | 'self' };

/** Payloads of the live-room events on the chat live channel. */
export const liveRoomEventSchemas = {
  liveRoomStarted: z.object({ conversationId: id, liveRoom: liveRoomSchema }),
  liveRoomEnded: z.object({ conversationId: id.nullable(), liveRoomId: id, endedAt: z.string() }),
  liveRoomParticipantJoined: z.object({ liveRoomId: id, conversationId: id.nullable(), userId: id }),
  liveRoomParticipantLeft: z.object({ liveRoomId: id, conversationId: id.nullable(), userId: id }),
  liveRoomParticipantRemoved: z.object({ liveRoomId: id, userId: id, removedBy: id }),
  liveRoomParticipantMuted: z.object({ liveRoomId: id, userId: id, mutedBy: id }),
  liveRoomSuperseded: z.object({ liveRoomId: id }),
  ringStarted: z.object({ liveRoomId: id, conversationId: id, fromUserId: id, expiresAt: z.string() }),
  ringCancelled: z.object({ liveRoomId: id, reason: z.enum(['answered', 'declined', 'expired', 'cancelled']) }),
  ringProgress: z.object({ liveRoomId: id, userId: id, state: z.enum(['ringing', 'answered', 'declined', 'missed']) }),
} as const;

export type LiveRoomEventName = keyof typeof liveRoomEventSchemas;
export type LiveRoomEvent = {
  [E in LiveRoomEventName]: { event: E; data: z.infer<(typeof liveRoomEventSchemas)[E]> };
}[LiveRoomEventName];

/** Reads a live-channel frame as a live-room event; anything else, or a malformed payload, is null. */
export function parseLiveRoomEvent(frame: { event: string; data: unknown }): LiveRoomEvent | null {
  if (!Object.hasOwn(liveRoomEventSchemas, frame.event)) return null;
  const schema = liveRoomEventSchemas[frame.event as LiveRoomEventName];
  const parsed = schema.safeParse(frame.data);
  return parsed.success ? ({ event: frame.event, data: parsed.data } as LiveRoomEvent) : null;
}

export const liveRoomKeys = {
  all: ['chat', 'live-rooms'] as const,
  conversation: (conversationId: string) => ['chat', 'live-rooms', 'conversation', conversationId] as const,
};
