import { persianNumber } from '../../core/format/persian-number';
import type { SidebarFolder } from '../chat-ui-state';
import type { Conversation } from '../model';
import { conversationDisplayName, type Directory } from '../presentation';
import { foldForSearch } from '../../core/format/search-text';

export const FOLDERS: readonly { id: SidebarFolder; label: string }[] = [
  { id: 'all', label: 'همه' },
  { id: 'groups', label: 'گروه‌ها' },
  { id: 'direct', label: 'پیام‌ها' },
  { id: 'channels', label: 'کانال‌ها' },
  { id: 'archived', label: 'بایگانی' },
];

export const SAVED_PLACEHOLDER_ID = 'saved-messages:placeholder';
const EPOCH = new Date(0).toISOString();

/** Stands in for the person's saved-messages conversation until it exists on the server. */
export function savedPlaceholder(userId: string): Conversation {
  return {
    id: SAVED_PLACEHOLDER_ID,
    type: 'saved',
    name: 'پیام‌های ذخیره‌شده',
    description: null,
    avatarUrl: null,
    colorIndex: null,
    isOfficial: false,
    createdBy: userId,
    createdAt: EPOCH,
    updatedAt: EPOCH,
    deletedAt: null,
    memberCount: 1,
    unreadCount: 0,
    lastMessage: null,
    peer: null,
    membership: null,
  };
}

export function inFolder(conversation: Conversation, folder: SidebarFolder): boolean {
  if (conversation.membership?.isArchived) return folder === 'archived';
  switch (folder) {
    case 'all':
      return true;
    case 'groups':
      return conversation.type === 'group';
    case 'direct':
      return conversation.type === 'direct';
    case 'channels':
      return conversation.type === 'channel';
    case 'unread':
      return conversation.unreadCount > 0;
    case 'archived':
      return false;
  }
}

const timeOf = (value: string | undefined): number => {
  const parsed = value ? Date.parse(value) : NaN;
  return Number.isNaN(parsed) ? 0 : parsed;
};
export const lastActivity = (conversation: Conversation): number =>
  timeOf(conversation.lastMessage?.createdAt ?? conversation.updatedAt);

/** The sidebar's conversations: the folder's, matching the query, latest activity first. */
export function sidebarConversations(
  conversations: readonly Conversation[],
  { folder, query, userId, directory }: { folder: SidebarFolder; query: string; userId: string; directory?: Directory },
): Conversation[] {
  const all = conversations.some((item) => item.type === 'saved') ? [...conversations] : [...conversations, savedPlaceholder(userId)];
  const needle = foldForSearch(query);
  const matches = (conversation: Conversation) =>
    needle === '' ||
    [conversationDisplayName(conversation, userId, undefined, directory), conversation.name ?? '', conversation.lastMessage?.content ?? '']
      .some((text) => foldForSearch(text).includes(needle));
  return all
    .filter((conversation) => inFolder(conversation, folder) && matches(conversation))
    .sort((a, b) => lastActivity(b) - lastActivity(a));
}

export interface PersonHit {
  id: string;
  fullName: string;
  isSelf: boolean;
}

/**
 * People whose name contains the query, leaving out those who already have a direct
 * conversation among `conversations` (never the person themself): the person first, then names
 * starting with the query, then the rest.
 */
export function searchPeople({
  users,
  query,
  currentUserId,
  conversations,
  limit = 12,
}: {
  users: Iterable<{ id: string; fullName: string | null }>;
  query: string;
  currentUserId: string;
  conversations: readonly Conversation[];
  limit?: number;
}): PersonHit[] {
  const needle = foldForSearch(query);
  if (needle === '') return [];
  const withDirect = new Set(conversations.filter((item) => item.type === 'direct' && item.peer).map((item) => item.peer!.id));
  const rank = (hit: PersonHit) => (hit.isSelf ? 0 : foldForSearch(hit.fullName).startsWith(needle) ? 1 : 2);
  const hits: PersonHit[] = [];
  for (const user of users) {
    const fullName = user.fullName?.trim() ?? '';
    if (!foldForSearch(fullName).includes(needle)) continue;
    const isSelf = user.id === currentUserId;
    if (!isSelf && withDirect.has(user.id)) continue;
    hits.push({ id: user.id, fullName, isSelf });
  }
  return hits.sort((a, b) => rank(a) - rank(b)).slice(0, limit);
}

/** Muted: notifications off for good, or a mute that has not yet run out. */
export function isMuted(conversation: Conversation, now: number): boolean {
  const membership = conversation.membership;
  if (!membership) return false;
  if (membership.notificationLevel === 'none') return true;
  return membership.mutedUntil !== null && timeOf(membership.mutedUntil) > now;
}

/** When the next running mute ends, so the list can drop its muted mark without a server answer. */
export function nextMuteExpiry(conversations: readonly Conversation[], now: number): number | null {
  let next: number | null = null;
  for (const conversation of conversations) {
    const membership = conversation.membership;
    if (!membership?.mutedUntil || membership.notificationLevel === 'none') continue;
    const until = timeOf(membership.mutedUntil);
    if (until > now && (next === null || until < next)) next = until;
  }
  return next;
}

export const MUTE_CHOICES: readonly { label: string; ms: number | null }[] = [
  { label: 'یک ساعت', ms: 3_600_000 },
  { label: '۸ ساعت', ms: 28_800_000 },
  { label: 'یک روز', ms: 86_400_000 },
  { label: 'برای همیشه', ms: null },
];

export const unreadBadge = (count: number): string => (count > 99 ? `${persianNumber(99)}+` : persianNumber(count));
