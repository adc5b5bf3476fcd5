import { z } from 'zod';

/** The broadcast channel between the main window and the call pop-out. */
export const PIP_CHANNEL = 'braxo:call-pip';
/** Emitted by the pop-out page once its channel listener is installed. */
export const PIP_READY_EVENT = 'braxo:call-pip-ready';
export const PIP_WINDOW_LABEL = 'braxo-call-pip';

const roomId = z.string().min(1);

export const focusSchema = z.object({
  identity: z.string(),
  isLocal: z.boolean(),
  microphoneMuted: z.boolean(),
  kind: z.enum(['screen', 'camera', 'avatar']),
});
export type MiniFocus = z.infer<typeof focusSchema>;

export const miniParticipantSchema = z.object({
  focus: focusSchema,
  focusName: z.string(),
  speaking: z.boolean(),
  videoMuted: z.boolean(),
});
export type MiniParticipant = z.infer<typeof miniParticipantSchema>;

export const emoteSchema = z.object({ id: z.string(), emoji: z.string().min(1), name: z.string() });
export type MiniEmote = z.infer<typeof emoteSchema>;

export const stateMessageSchema = z.object({
  kind: z.literal('state'),
  liveRoomId: roomId,
  title: z.string(),
  status: z.string().nullable(),
  focus: focusSchema,
  focusName: z.string(),
  speaking: z.boolean(),
  participants: z.array(miniParticipantSchema),
  overflow: z.number().int().nonnegative(),
  presenting: z.boolean(),
  microphoneEnabled: z.boolean(),
  cameraEnabled: z.boolean(),
  isHandRaised: z.boolean(),
  emotes: z.array(emoteSchema),
  theme: z.enum(['dark', 'light']),
});
export type PipState = z.infer<typeof stateMessageSchema>;

export const frameMessageSchema = z.object({
  kind: z.literal('frame'),
  liveRoomId: roomId,
  blob: z.instanceof(Blob).refine((blob) => blob.type === 'image/webp', 'a frame is an image/webp still'),
  identity: z.string(),
  source: z.enum(['camera', 'screen']),
  fit: z.enum(['cover', 'contain']),
  mirrored: z.boolean(),
});
export type PipFrame = z.infer<typeof frameMessageSchema>;

export const endMessageSchema = z.object({ kind: z.literal('end'), liveRoomId: roomId });

const simpleActions = ['toggle-microphone', 'toggle-camera', 'toggle-hand', 'leave', 'expand'] as const;
export const actionMessageSchema = z.union([
  z.object({ kind: z.literal('action'), liveRoomId: roomId, action: z.literal('emote'), emoji: z.string().min(1) }),
  z.object({ kind: z.literal('action'), liveRoomId: roomId, action: z.enum(simpleActions) }),
]);
export type PipAction = z.infer<typeof actionMessageSchema>;
export type PipActionName = PipAction['action'];

/** What the pop-out page accepts from the main window. */
export const toPipMessageSchema = z.discriminatedUnion('kind', [stateMessageSchema, frameMessageSchema, endMessageSchema]);
export type ToPipMessage = z.infer<typeof toPipMessageSchema>;

/** A message arriving at the pop-out page, or null when it is not one of ours. */
export function parseToPip(data: unknown): ToPipMessage | null {
  const parsed = toPipMessageSchema.safeParse(data);
  return parsed.success ? parsed.data : null;
}

/** A button press arriving at the main window, or null when it is malformed. */
export function parseAction(data: unknown): PipAction | null {
  const parsed = actionMessageSchema.safeParse(data);
  return parsed.success ? parsed.data : null;
}

export type FrameSource = 'camera' | 'screen';

export function frameKey(identity: string, source: FrameSource): string {
  return `${identity}:${source}`;
}

/** How many participant cameras are relayed besides the focus. */
export const RELAYED_PARTICIPANT_CAMERAS = 3;

/** The stills a state asks for: the focus's picture and the first three participant cameras. */
export function expectedFrameKeys(state: Pick<PipState, 'focus' | 'participants'>): Set<string> {
  const keys = new Set<string>();
  const { focus } = state;
  if (focus.kind !== 'avatar') keys.add(frameKey(focus.identity, focus.kind === 'screen' ? 'screen' : 'camera'));
  const cameras = state.participants.filter((p) => p.focus.kind === 'camera' && !p.videoMuted).slice(0, RELAYED_PARTICIPANT_CAMERAS);
  for (const p of cameras) keys.add(frameKey(p.focus.identity, 'camera'));
  return keys;
}
