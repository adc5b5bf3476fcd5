import { useCallPresence, useInCall, useLiveRooms } from '../../core/presence/call-presence';
import { ChatUiState, useChatUiValue } from '../chat-ui-state';
import { useOptionalChat } from '../chat-context';

const NO_UI = new ChatUiState();

export type PresenceMark = 'busy' | 'online' | null;

const COLOURS = ['#2563eb', '#16a34a', '#d97706', '#db2777', '#7c3aed', '#0891b2', '#dc2626', '#4b5563'];

export function colourOf(id: string): string {
  let hash = 0;
  for (const char of id) hash = (hash * 31 + char.charCodeAt(0)) >>> 0;
  return COLOURS[hash % COLOURS.length]!;
}

/** The set of people in a call, as far as this window knows: every live room's participants, and the user while in a call. */
export function useBusyUserIds(): ReadonlySet<string> {
  const presence = useCallPresence();
  const rooms = useLiveRooms();
  const inCall = useInCall();
  const busy = new Set<string>();
  for (const entry of rooms.values()) for (const id of entry.participantIds) busy.add(id);
  if (inCall && presence) busy.add(presence.userId);
  return busy;
}

/** Busy while in a call; otherwise online (or away) for anyone but the user; otherwise no mark. */
export function usePresenceMark(userId: string | null): PresenceMark {
  const chat = useOptionalChat();
  const busy = useBusyUserIds();
  const presence = useChatUiValue(chat?.ui ?? NO_UI, (state) => (userId ? state.presenceOf(userId) : undefined));
  if (!userId) return null;
  if (busy.has(userId)) return 'busy';
  if (userId !== chat?.userId && (presence === 'online' || presence === 'away')) return 'online';
  return null;
}

const PRESENCE_LABELS = { busy: 'در تماس', online: 'آنلاین' } as const;

/** A dot on an avatar: green while online, red while in a call. */
export function PresenceDot({ mark }: { mark: PresenceMark }) {
  if (!mark) return null;
  return <span className={`chat-presence-dot ${mark}`} role="img" aria-label={PRESENCE_LABELS[mark]} />;
}

/** A person's picture, or the first letter of the name on a colour of the person's own, with the presence dot. */
export function PersonAvatar({ id, name, avatarUrl, size = 32, presence = null }: { id: string; name: string; avatarUrl: string | null; size?: number; presence?: PresenceMark }) {
  return (
    <span className="chat-person-avatar-frame" style={{ width: size, height: size }}>
      <span className="chat-sender-avatar" style={{ width: size, height: size, background: avatarUrl ? undefined : colourOf(id), fontSize: Math.round(size * 0.45) }} aria-hidden="true">
        {avatarUrl ? <img src={avatarUrl} alt="" /> : name.trim().charAt(0)}
      </span>
      <PresenceDot mark={presence} />
    </span>
  );
}

