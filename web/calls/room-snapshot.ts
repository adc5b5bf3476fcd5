import { type Participant, type Room, RoomEvent, Track, type TrackPublication } from 'livekit-client';
import { useEffect, useState } from 'react';
import { handRaisedAt } from './hands';

const WATCHED = [
  RoomEvent.ParticipantConnected,
  RoomEvent.ParticipantDisconnected,
  RoomEvent.ParticipantAttributesChanged,
  RoomEvent.ActiveSpeakersChanged,
  RoomEvent.TrackSubscribed,
  RoomEvent.TrackUnsubscribed,
  RoomEvent.TrackSubscriptionFailed,
  RoomEvent.TrackPublished,
  RoomEvent.TrackUnpublished,
  RoomEvent.TrackMuted,
  RoomEvent.TrackUnmuted,
  RoomEvent.LocalTrackPublished,
  RoomEvent.LocalTrackUnpublished,
  RoomEvent.ConnectionStateChanged,
] as const;

/** Re-renders on every change of the room's participants, tracks, attributes or speakers. */
export function useRoomVersion(room: Room): number {
  const [version, setVersion] = useState(0);
  useEffect(() => {
    const bump = () => setVersion((v) => v + 1);
    for (const event of WATCHED) room.on(event, bump);
    return () => {
      for (const event of WATCHED) room.off(event, bump);
    };
  }, [room]);
  return version;
}

export interface ParticipantView {
  identity: string;
  isLocal: boolean;
  speaking: boolean;
  microphoneMuted: boolean;
  camera: TrackPublication | null;
  screen: TrackPublication | null;
  handRaisedAt: number | null;
  participant: Participant;
}

/**
 * A published, unmuted picture. A remote one counts also while it is not subscribed (the stage
 * subscribes only what it shows), so a screen share takes the stage before its video arrives.
 */
function unmuted(publication: TrackPublication | undefined, isLocal: boolean): TrackPublication | null {
  if (!publication || publication.isMuted) return null;
  return publication.track || !isLocal ? publication : null;
}

export function participantView(participant: Participant, isLocal: boolean): ParticipantView {
  const microphone = participant.getTrackPublication(Track.Source.Microphone);
  return {
    identity: participant.identity,
    isLocal,
    speaking: participant.isSpeaking,
    microphoneMuted: !microphone || microphone.isMuted,
    camera: unmuted(participant.getTrackPublication(Track.Source.Camera), isLocal),
    screen: unmuted(participant.getTrackPublication(Track.Source.ScreenShare), isLocal),
    handRaisedAt: handRaisedAt(participant.attributes.hand),
    participant,
  };
}

/** Everyone in the room, the local participant first. */
export function roomParticipants(room: Room): ParticipantView[] {
  return [participantView(room.localParticipant, true), ...[...room.remoteParticipants.values()].map((p) => participantView(p, false))];
}
