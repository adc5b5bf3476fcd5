import { Bookmark } from 'lucide-react';
import type { AvatarIdentity } from '../presentation';
import { colourOf, PresenceDot, type PresenceMark } from '../ui/person-avatar';

/** A conversation's picture, or its first letter on a colour of its own; a dot when the peer is online or in a call. */
export function ConversationAvatar({ identity, presence = null }: { identity: AvatarIdentity; presence?: PresenceMark }) {
  return (
    <span className={`chat-avatar chat-avatar-${identity.shape}`} style={{ background: identity.avatarUrl ? undefined : colourOf(identity.id) }} aria-hidden="true">
      {identity.shape === 'bookmark' ? <Bookmark size={18} aria-hidden /> : identity.avatarUrl ? <img src={identity.avatarUrl} alt="" /> : identity.name.trim().charAt(0)}
      <PresenceDot mark={presence} />
    </span>
  );
}
