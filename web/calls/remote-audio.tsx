import { type RemoteTrack, type Room, Track } from 'livekit-client';
import { useEffect, useRef } from 'react';

const AUDIO_SOURCES = new Set([Track.Source.Microphone, Track.Source.ScreenShareAudio, Track.Source.Unknown]);

function AudioSink({ track }: { track: RemoteTrack }) {
  const ref = useRef<HTMLAudioElement>(null);
  useEffect(() => {
    const element = ref.current;
    if (!element) return;
    track.attach(element);
    return () => void track.detach(element);
  }, [track]);
  return <audio ref={ref} autoPlay data-call-audio="" />;
}

/** Plays every subscribed remote audio track through a hidden element. */
export function RemoteAudio({ room }: { room: Room }) {
  const tracks: RemoteTrack[] = [];
  for (const participant of room.remoteParticipants.values()) {
    for (const publication of participant.audioTrackPublications.values()) {
      if (publication.isSubscribed && publication.track && AUDIO_SOURCES.has(publication.source)) tracks.push(publication.track);
    }
  }
  return (
    <div hidden>
      {tracks.map((track) => (
        <AudioSink key={track.sid} track={track} />
      ))}
    </div>
  );
}
