import { type Room, Track } from 'livekit-client';
import { frameKey } from './protocol';

/** What the docked card needs of a remote video publication. */
export interface VideoPublication {
  source: 'camera' | 'screen';
  setSubscribed(subscribed: boolean): void;
}

/**
 * While the docked card shows, only the pictures it shows stay subscribed: each remote camera or
 * screen share is subscribed exactly when its frame key is in `shown`; `null` (card closed)
 * subscribes every one again.
 */
export function applyDockedSubscriptions(publications: Iterable<[identity: string, VideoPublication]>, shown: ReadonlySet<string> | null): void {
  for (const [identity, publication] of publications) publication.setSubscribed(shown === null || shown.has(frameKey(identity, publication.source)));
}

/** The remote cameras and screen shares of a media room. */
export function* remoteVideoPublications(room: Room): Generator<[string, VideoPublication]> {
  for (const participant of room.remoteParticipants.values()) {
    for (const publication of participant.trackPublications.values()) {
      if (publication.source === Track.Source.Camera) yield [participant.identity, { source: 'camera', setSubscribed: (on) => publication.setSubscribed(on) }];
      if (publication.source === Track.Source.ScreenShare) yield [participant.identity, { source: 'screen', setSubscribed: (on) => publication.setSubscribed(on) }];
    }
  }
}
