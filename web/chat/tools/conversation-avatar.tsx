import { Bookmark } from 'lucide-react';
import type { AvatarIdentity } from '../presentation';

const COLOURS = ['#2563eb', '#16a34a', '#d97706', '#db2777', '#7c3aed', '#0891b2', '#dc2626', '#4b5563'];

function colourOf(id: string): string {
  let hash = 0;
  for (const char of id) hash = (hash * 31 + char.charCodeAt(0)) >>> 0;
  return COLOURS[hash % COLOURS.length]!;
}

/** A conversation's picture, or its first letter on a colour of its own; a dot when the peer is online. */
export function ConversationAvatar({ identity, online = false }: { identity: AvatarIdentity; online?: boolean }) {
  return (
    <span className={`chat-avatar chat-avatar-${identity.shape}`} style={{ background: identity.avatarUrl ? undefined : colourOf(identity.id) }} aria-hidden="true">
      {identity.shape === 'bookmark' ? <Bookmark size={18} aria-hidden /> : identity.avatarUrl ? <img src={identity.avatarUrl} alt="" /> : identity.name.trim().charAt(0)}
      {online && <span className="chat-presence-dot" />}
    </span>
  );
}
