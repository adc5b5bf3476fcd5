import { MicOff } from 'lucide-react';
import type { Track } from 'livekit-client';
import { useEffect, useRef } from 'react';
import { colourOf } from '../chat/ui/person-avatar';
import { tileLook } from './stage-layout';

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
  identity: string;
  /** The directory user's picture; without one a generated avatar seeded by the identity. */
  avatarUrl: string | null;
  /** The tile's height in pixels, when the layout knows it. */
  height: number | null;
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

export function ParticipantTile({ identity, avatarUrl, height, name, speaking, microphoneMuted, video, screen, local, variant, index, hand, pinned, onPin }: TileProps) {
  const look = tileLook(height, variant);
  return (
    <figure
      className={`call-tile ${variant} ${speaking ? 'speaking' : ''} ${look.small ? 'small' : ''} ${!video && !look.avatarShown ? 'name-only' : ''}`}
      style={{ animationDelay: `${Math.min(index * 0.03, 0.24)}s`, borderRadius: look.radius, height: height ?? undefined }}
      data-identity-name={name}
      aria-label={name}
    >
      {video ? (
        <VideoView track={video} mirrored={local && !screen} fit={screen ? 'contain' : 'cover'} />
      ) : (
        look.avatarShown && (
          <span
            className={`call-avatar ${speaking ? 'speaking' : ''}`}
            aria-hidden="true"
            style={{ width: look.avatar, height: look.avatar, fontSize: Math.round(look.avatar * 0.42), background: avatarUrl ? undefined : colourOf(identity) }}
          >
            {avatarUrl ? <img src={avatarUrl} alt="" /> : name.trim().charAt(0)}
          </span>
        )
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
