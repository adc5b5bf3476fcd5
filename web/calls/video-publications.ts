import { type Room, Track, type TrackPublication } from 'livekit-client';
import { frameKey } from './pip/protocol';

/** The remote cameras and screen shares of a media room, each under its frame key. */
export function* remoteVideoPublications(room: Room): Generator<[string, TrackPublication & { setSubscribed(on: boolean): void }]> {
  for (const participant of room.remoteParticipants.values()) {
    for (const publication of participant.trackPublications.values()) {
      if (publication.source === Track.Source.Camera) yield [frameKey(participant.identity, 'camera'), publication];
      if (publication.source === Track.Source.ScreenShare) yield [frameKey(participant.identity, 'screen'), publication];
    }
  }
}
