import type { Conversation, Member, Message, MessageSummary } from './model';

const PERSIAN_DIGITS = '۰۱۲۳۴۵۶۷۸۹';
export const persianDigits = (value: number | string): string => String(value).replace(/\d/g, (d) => PERSIAN_DIGITS[Number(d)]!);

export const UNNAMED_USER = 'کاربر';

export type Directory = ReadonlyMap<string, { fullName: string | null }>;

/** The other person of a direct conversation, from the best source at hand. */
export function resolveDirectPeer(
  conversation: Conversation,
  userId: string,
  members: readonly Member[] = [],
  directory: Directory = new Map(),
): { id: string; fullName: string | null } | null {
  if (conversation.peer) return conversation.peer;
  const member = members.find((item) => item.userId !== userId);
  if (member) return { id: member.userId, fullName: member.user?.fullName ?? directory.get(member.userId)?.fullName ?? null };
  for (const candidate of [conversation.lastMessage?.senderId, conversation.createdBy]) {
    if (candidate && candidate !== userId && directory.has(candidate)) return { id: candidate, fullName: directory.get(candidate)!.fullName };
  }
  return null;
}

export function conversationDisplayName(
  conversation: Conversation,
  userId: string,
  members?: readonly Member[],
  directory?: Directory,
): string {
  if (conversation.type === 'saved') return 'پیامهای ذخیرهشده';
  if (conversation.type === 'direct') return resolveDirectPeer(conversation, userId, members, directory)?.fullName?.trim() || UNNAMED_USER;
  return conversation.name?.trim() || 'مکالمه';
}

const TYPE_LABELS: Record<string, string> = { direct: 'گفتگوی خصوصی', group: 'گروه', channel: 'کانال', saved: 'پیامهای ذخیرهشده' };
const TYPE_NOUNS: Record<string, string> = { direct: 'گفتگو', group: 'گروه', channel: 'کانال', saved: 'پیامهای ذخیرهشده' };
export const conversationTypeLabel = (type: string): string => TYPE_LABELS[type] ?? 'مکالمه';
export const conversationTypeNoun = (type: string): string => TYPE_NOUNS[type] ?? 'مکالمه';

const CALL_PREVIEWS: Record<string, string> = {
  callStarted: '📞 تماس',
  callEnded: '📞 تماس پایان یافت',
  callMissed: '📞 تماس بیپاسخ',
  callDeclined: '📞 تماس رد شد',
};

/** Text of an HTML body without markup, for one-line previews. */
export function plainText(html: string): string {
  const doc = new DOMParser().parseFromString(html, 'text/html');
  return (doc.body.textContent ?? '').replace(/\s+/g, ' ').trim();
}

const ATTACHMENT_PREVIEWS: Record<string, string> = { image: '🖼️ تصویر', video: '🎬 ویدیو', voice: '🎙️ پیام صوتی' };

export function messagePreview(message: MessageSummary | null): string {
  if (!message) return '';
  const call = CALL_PREVIEWS[message.kind];
  if (call) return call;
  const text = plainText(message.content);
  if (text) return text;
  const { attachments } = message;
  if (attachments.length > 1) return `📎 ${persianDigits(attachments.length)} فایل`;
  const only = attachments[0];
  if (!only) return '';
  if (only.category === 'audio') return `🎵 ${only.fileName}`;
  return ATTACHMENT_PREVIEWS[only.category] ?? `📎 ${only.fileName}`;
}

export const isEditedMessage = (message: Pick<Message, 'createdAt' | 'updatedAt'>): boolean =>
  Date.parse(message.updatedAt) - Date.parse(message.createdAt) > 1000;

export interface ReactionGroup {
  emoji: string;
  count: number;
  users: string[];
  reacted: boolean;
}

export function aggregateReactions(message: Pick<Message, 'reactions'>, userId: string): ReactionGroup[] {
  const groups = new Map<string, ReactionGroup>();
  for (const { emoji, userId: who } of message.reactions) {
    const group = groups.get(emoji) ?? { emoji, count: 0, users: [], reacted: false };
    group.count += 1;
    group.users.push(who);
    group.reacted ||= who === userId;
    groups.set(emoji, group);
  }
  return [...groups.values()];
}

export const reactionOf = (message: Pick<Message, 'reactions'>, userId: string): string | null =>
  message.reactions.find((reaction) => reaction.userId === userId)?.emoji ?? null;

/** The person's reaction replaced by `emoji`, or removed when it is null. */
export function withReaction<T extends Pick<Message, 'reactions'>>(message: T, userId: string, emoji: string | null): T {
  const others = message.reactions.filter((reaction) => reaction.userId !== userId);
  return { ...message, reactions: emoji === null ? others : [...others, { emoji, userId }] };
}

/** The title prefix of the unread badge: "(۳) ", or nothing at zero. */
export const unreadTitlePrefix = (count: number): string => (count > 0 ? `(${persianDigits(count)}) ` : '');

export function totalUnread(conversations: readonly Conversation[]): number {
  return conversations.reduce((sum, item) => (item.deletedAt ? sum : sum + item.unreadCount), 0);
}

export function typingLine(names: readonly string[]): string | null {
  if (names.length === 0) return null;
  if (names.length === 1) return `${names[0]} در حال نوشتن است`;
  if (names.length === 2) return `${names[0]} و ${names[1]} در حال نوشتن هستند`;
  return `${names[0]} و ${names.length - 1} نفر دیگر در حال نوشتن هستند`;
}

export function statusLine(conversation: Conversation, peerPresence: string | undefined): string {
  if (conversation.type === 'saved') return 'یادداشتها و پیامهای ذخیرهشده شما';
  if (conversation.type === 'direct') return peerPresence === 'online' ? 'آنلاین' : 'آفلاین';
  return `${conversation.memberCount} عضو`;
}

/** Who may pin and edit the conversation. */
export function canAdministerConversation(conversation: Conversation, profileRole: string | null | undefined): boolean {
  return (conversation.type === 'channel' && profileRole === 'admin') || conversation.membership?.role === 'admin';
}

export function canSendMessages(conversation: Conversation): boolean {
  if (!conversation.membership) return false;
  return conversation.type !== 'channel' || conversation.membership.role === 'admin';
}

/** Only groups and channels have a changeable membership, managed by their administrators. */
export function canManageConversationMembers(conversation: Conversation, profileRole: string | null | undefined): boolean {
  return (conversation.type === 'group' || conversation.type === 'channel') && canAdministerConversation(conversation, profileRole);
}

/** The saved conversation is never deleted; others by their administrators (plain members leave). */
export function canDeleteConversation(conversation: Conversation, profileRole: string | null | undefined): boolean {
  return conversation.type !== 'saved' && canAdministerConversation(conversation, profileRole);
}

export function canCurateOfficialChannel(conversation: Conversation, profileRole: string | null | undefined): boolean {
  return conversation.type === 'channel' && profileRole === 'admin';
}

export interface AvatarIdentity {
  id: string;
  name: string;
  avatarUrl: string | null;
  shape: 'circle' | 'rounded' | 'bookmark';
}

/** A direct conversation shows its peer; official channels a rounded square; saved messages a bookmark. */
export function conversationAvatarIdentity(
  conversation: Conversation,
  userId: string,
  members?: readonly Member[],
  directory?: Directory,
): AvatarIdentity {
  const name = conversationDisplayName(conversation, userId, members, directory);
  if (conversation.type === 'saved') return { id: conversation.id, name, avatarUrl: null, shape: 'bookmark' };
  const peer = conversation.type === 'direct' ? resolveDirectPeer(conversation, userId, members, directory) : null;
  if (peer) return { id: peer.id, name, avatarUrl: conversation.peer?.id === peer.id ? conversation.peer.avatarUrl : null, shape: 'circle' };
  return {
    id: conversation.id,
    name,
    avatarUrl: conversation.avatarUrl,
    shape: conversation.type === 'channel' && conversation.isOfficial ? 'rounded' : 'circle',
  };
}
