import { DisconnectReason, Room, RoomEvent } from 'livekit-client';
import type { DisconnectKind, MediaRoomPort } from './media-port';

/** A media room with the settings calls use: adaptive stream, dynacast, VP8 simulcast, one screen layer. */
export function createCallRoom(): Room {
  return new Room({
    // Video keeps coming while the main window is hidden: the pop-out shows stills of it.
    adaptiveStream: { pauseVideoInBackground: false },
    dynacast: true,
    publishDefaults: { simulcast: true, videoCodec: 'vp8', screenShareSimulcastLayers: [] },
  });
}

function kindOf(reason: DisconnectReason | undefined): DisconnectKind {
  switch (reason) {
    case DisconnectReason.CLIENT_INITIATED:
      return 'client';
    case DisconnectReason.DUPLICATE_IDENTITY:
      return 'duplicate';
    case DisconnectReason.PARTICIPANT_REMOVED:
      return 'removed';
    case DisconnectReason.ROOM_DELETED:
      return 'deleted';
    case DisconnectReason.ROOM_CLOSED:
      return 'closed';
    default:
      return 'other';
  }
}

/** The call session's view of a LiveKit room. */
export function mediaRoomPort(room: Room): MediaRoomPort {
  return {
    connect: (url, credential) => room.connect(url, credential),
    disconnect: () => room.disconnect(),
    onDisconnected(listener) {
      const handler = (reason?: DisconnectReason) => listener(kindOf(reason));
      room.on(RoomEvent.Disconnected, handler);
      return () => void room.off(RoomEvent.Disconnected, handler);
    },
  };
}
