import type { PipState } from './protocol';

/** A state of room "room-1" with a camera focus and nobody else, for the relay tests. */
export const ROOM_ONE_STATE: PipState = {
  kind: 'state',
  liveRoomId: 'room-1',
  title: 'تماس',
  status: null,
  focus: { identity: 'u-1', isLocal: false, microphoneMuted: false, kind: 'camera' },
  focusName: 'مریم',
  speaking: false,
  participants: [],
  overflow: 0,
  presenting: false,
  microphoneEnabled: true,
  cameraEnabled: false,
  isHandRaised: false,
  emotes: [],
  theme: 'dark',
};
