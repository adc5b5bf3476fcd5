import { MicOff } from 'lucide-react';
import type { Track } from 'livekit-client';
import { useEffect, useRef } from 'react';

/** Shows a video track in a muted, inline-playing element for as long as it is mounted. */
export function VideoView({ track, mirrored, fit }: { track: Track; mirrored: boolean; fit: 'cover' | 'contain' }) {
  const ref = useRef<HTMLVideoElement>(null);
  useEffect(() => {
    const element = ref.current;
    if (!element) return;
    track.attach(element);
    return () => void track.detach(element);
  }, [track]);
  return <video ref={ref} className="call-video" muted playsInline autoPlay style={{ objectFit: fit, transform: mirrored ? 'scaleX(-1)' : undefined }} />;
}

export interface TileProps {
  name: string;
  speaking: boolean;
  microphoneMuted: boolean;
  video: Track | null;
  screen: boolean;
  local: boolean;
  variant: 'stage' | 'grid';
  index: number;
  hand: React.ReactNode;
  pinned: boolean;
  onPin(): void;
}

export function ParticipantTile({ name, speaking, microphoneMuted, video, screen, local, variant, index, hand, pinned, onPin }: TileProps) {
  return (
    <figure
      className={`call-tile ${variant} ${speaking ? 'speaking' : ''}`}
      style={{ animationDelay: `${Math.min(index * 0.03, 0.24)}s` }}
      data-identity-name={name}
      aria-label={name}
    >
      {video ? (
        <VideoView track={video} mirrored={local && !screen} fit={screen ? 'contain' : 'cover'} />
      ) : (
        <span className="call-avatar" aria-hidden="true">
          {name.slice(0, 1)}
        </span>
      )}
      <figcaption className="call-tile-name">
        {name}
        {microphoneMuted && (
          <span className="call-muted-mark" role="img" aria-label="میکروفون خاموش" title="میکروفون خاموش">
            <MicOff size={14} aria-hidden />
          </span>
        )}
      </figcaption>
      {hand}
      <button type="button" className="call-pin" onClick={onPin}>
        {pinned ? 'برداشتن سنجاق' : 'سنجاق کردن'}
      </button>
    </figure>
  );
}
