import type { Conversation, Member, Message, MessageSummary } from './model';
import { embedPreview, looksLikeEmbed } from '../workspace/sticky-notes/embed';
import { persianNumber } from '../core/format/persian-number';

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
  if (conversation.type === 'saved') return 'پیام‌های ذخیره‌شده';
  if (conversation.type === 'direct') return resolveDirectPeer(conversation, userId, members, directory)?.fullName?.trim() || UNNAMED_USER;
  return conversation.name?.trim() || 'مکالمه';
}

const TYPE_LABELS: Record<string, string> = { direct: 'گفتگوی خصوصی', group: 'گروه', channel: 'کانال', saved: 'پیام‌های ذخیره‌شده' };
const TYPE_NOUNS: Record<string, string> = { direct: 'گفتگو', group: 'گروه', channel: 'کانال', saved: 'پیام‌های ذخیره‌شده' };
export const conversationTypeLabel = (type: string): string => TYPE_LABELS[type] ?? 'مکالمه';
export const conversationTypeNoun = (type: string): string => TYPE_NOUNS[type] ?? 'مکالمه';

const CALL_PREVIEWS: Record<string, string> = {
  callStarted: '📞 تماس',
  callEnded: '📞 تماس پایان یافت',
  callMissed: '📞 تماس بی‌پاسخ',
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
  if (looksLikeEmbed(message.content)) return embedPreview(message.content);
  const text = plainText(message.content);
  if (text) return text;
  const { attachments } = message;
  if (attachments.length > 1) return `📎 ${persianNumber(attachments.length)} فایل`;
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
export const unreadTitlePrefix = (count: number): string => (count > 0 ? `(${persianNumber(count)}) ` : '');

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
  if (conversation.type === 'saved') return 'یادداشت‌ها و پیام‌های ذخیره‌شده شما';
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

/** How long a call lasted: seconds, rounded minutes, or hours and minutes; null for no valid value. */
export function formatCallDuration(seconds: unknown): string | null {
  if (typeof seconds !== 'number' || !Number.isFinite(seconds) || seconds < 0) return null;
  if (seconds < 60) return `${persianNumber(Math.round(seconds))} ثانیه`;
  const minutes = Math.round(seconds / 60);
  if (minutes < 60) return `${persianNumber(minutes)} دقیقه`;
  const hours = Math.floor(minutes / 60);
  const rest = minutes % 60;
  return rest === 0 ? `${persianNumber(hours)} ساعت` : `${persianNumber(hours)} ساعت و ${persianNumber(rest)} دقیقه`;
}

const CALL_LINES: Record<string, string> = { callStarted: 'تماس آغاز شد', callMissed: 'تماس بی‌پاسخ', callDeclined: 'تماس رد شد', callEnded: 'تماس پایان یافت' };

/** The system line of a call record, with the duration and the number of people of an ended call. */
export function callSystemText(message: Pick<Message, 'kind' | 'systemPayload'>): string {
  const base = CALL_LINES[message.kind] ?? 'تماس';
  if (message.kind !== 'callEnded') return base;
  const payload = message.systemPayload ?? {};
  const parts = [base];
  const duration = formatCallDuration(payload.durationSeconds);
  if (duration) parts.push(duration);
  const people = Array.isArray(payload.participantIds) ? payload.participantIds.length : 0;
  if (people > 0) parts.push(`${persianNumber(people)} نفر`);
  return parts.join(' · ');
}

const DAY_MS = 86_400_000;
const jalaliWeekday = new Intl.DateTimeFormat('fa-IR-u-ca-persian', { weekday: 'long' });
const jalaliDayMonth = new Intl.DateTimeFormat('fa-IR-u-ca-persian', { day: 'numeric', month: 'long' });
const jalaliYear = new Intl.DateTimeFormat('en-US-u-ca-persian', { year: 'numeric' });
const localDay = (at: Date) => new Date(at.getFullYear(), at.getMonth(), at.getDate()).getTime();

/** The calendar day a message belongs to, as a key that changes at local midnight. */
export const dayKey = (iso: string): number => localDay(new Date(iso));

/** The label of a date separator: "امروز", "دیروز", else the Jalali date (with the year when not this year's). */
export function daySeparatorLabel(iso: string, now: Date): string {
  const at = new Date(iso);
  const days = Math.round((localDay(now) - localDay(at)) / DAY_MS);
  if (days === 0) return 'امروز';
  if (days === 1) return 'دیروز';
  const day = `${jalaliWeekday.format(at)} ${jalaliDayMonth.format(at)}`;
  const year = parseInt(jalaliYear.format(at), 10);
  return year === parseInt(jalaliYear.format(now), 10) ? day : `${day} ${persianNumber(year)}`;
}

/** Who reacted: the person first as "شما", the others by name; one, up to three, or two and "و n نفر دیگر". */
export function reactionPeople(users: readonly string[], userId: string, nameOf: (id: string) => string): { names: string[]; summary: string } {
  const names = [...users].sort((a, b) => (a === userId ? -1 : b === userId ? 1 : 0)).map((id) => (id === userId ? 'شما' : nameOf(id) || UNNAMED_USER));
  let summary: string;
  if (names.length <= 1) summary = names[0] ?? '';
  else if (names.length <= 3) summary = `${names.slice(0, -1).join('، ')} و ${names[names.length - 1]}`;
  else summary = `${names[0]}، ${names[1]} و ${persianNumber(names.length - 2)} نفر دیگر`;
  return { names, summary };
}

const LONE_EMOJI = /^(?:\p{Extended_Pictographic}|\p{Regional_Indicator}{2})(?:\uFE0F|\u20E3|\p{Emoji_Modifier}|\u200D(?:\p{Extended_Pictographic}|\p{Emoji_Modifier}))*\uFE0F?$/u;

/** A message of exactly one emoji and nothing else (no files, reply or forward) is shown large, without a bubble. */
export function isLoneEmojiMessage(message: Pick<Message, 'content' | 'attachments' | 'replyTo' | 'forwardedFrom'>): boolean {
  if (message.attachments.length > 0 || message.replyTo || message.forwardedFrom) return false;
  // Only short bodies can be one emoji; longer ones are not parsed at all.
  if (message.content.length > 64) return false;
  const text = plainText(message.content);
  return text.length > 0 && text.length <= 16 && LONE_EMOJI.test(text);
}

/** Whether the body has any text, told without parsing it (entities count as text). */
export const hasText = (html: string): boolean => /\S/.test(html.replace(/<[^>]*>/g, ''));
