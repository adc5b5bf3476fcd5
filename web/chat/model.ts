import { z } from 'zod';
import { cursorPageInfoSchema } from '../core/api/value-formats';

const text = z.string();
const nullableText = z.string().nullable();

export const attachmentSummarySchema = z.object({ id: text, category: text, fileName: text });

export const messageSummarySchema = z.object({
  id: text,
  senderId: text,
  content: text,
  kind: text,
  createdAt: text,
  attachments: z.array(attachmentSummarySchema).default([]),
});
export type MessageSummary = z.infer<typeof messageSummarySchema>;

export const reactionSchema = z.object({ emoji: z.string().min(1).max(64), userId: text });
export type Reaction = z.infer<typeof reactionSchema>;

export const messageKindSchema = z.enum(['user', 'callStarted', 'callEnded', 'callMissed', 'callDeclined']);

export const messageSchema = z.object({
  id: text,
  conversationId: text,
  parentId: nullableText.default(null),
  replyToId: nullableText.default(null),
  replyTo: messageSummarySchema.nullable().default(null),
  forwardedFrom: z.object({ name: z.string().optional(), user: z.object({ fullName: z.string() }).optional() }).nullable().default(null),
  senderId: text,
  sender: z.object({ fullName: nullableText, avatarUrl: nullableText }).nullable().default(null),
  content: text,
  kind: messageKindSchema.catch('user'),
  systemPayload: z.record(z.string(), z.unknown()).nullable().default(null),
  attachments: z.array(z.record(z.string(), z.unknown())).default([]),
  reactions: z.array(reactionSchema).default([]),
  replyCount: z.number().int().default(0),
  isPinned: z.boolean().default(false),
  pinnedAt: nullableText.default(null),
  pinnedBy: nullableText.default(null),
  createdAt: text,
  updatedAt: text,
});
export type MessageStatus = 'sending' | 'pending' | 'failed';
export type Message = z.infer<typeof messageSchema> & { _status?: MessageStatus };

export const membershipSchema = z.object({
  role: z.enum(['admin', 'member']),
  notificationLevel: z.enum(['all', 'mentions', 'none']),
  mutedUntil: nullableText,
  isArchived: z.boolean(),
});

export const peerSchema = z.object({ id: text, fullName: nullableText, avatarUrl: nullableText });

export const conversationSchema = z.object({
  id: text,
  type: z.enum(['direct', 'group', 'channel', 'saved']),
  name: nullableText.default(null),
  description: nullableText.default(null),
  avatarUrl: nullableText.default(null),
  colorIndex: z.number().int().nullable().default(null),
  isOfficial: z.boolean().default(false),
  createdBy: text,
  createdAt: text,
  updatedAt: text,
  deletedAt: nullableText.default(null),
  memberCount: z.number().int(),
  unreadCount: z.number().int(),
  lastMessage: messageSummarySchema.nullable(),
  peer: peerSchema.nullable().default(null),
  membership: membershipSchema.nullable().default(null),
});
export type Conversation = z.infer<typeof conversationSchema>;

export const memberSchema = z.object({
  userId: text,
  role: z.enum(['admin', 'member']),
  lastReadMessageId: nullableText,
  user: peerSchema.nullable(),
});
export type Member = z.infer<typeof memberSchema>;

export const conversationPageSchema = z.object({ items: z.array(conversationSchema), pageInfo: cursorPageInfoSchema });
export type ConversationPage = z.infer<typeof conversationPageSchema>;
export const messagePageSchema = z.object({ items: z.array(messageSchema), pageInfo: cursorPageInfoSchema });

export type PageAnchor = 'tail' | 'older' | 'newer' | 'around';
/** One cached page of a conversation's messages, newest first. */
export interface MessagePage {
  items: Message[];
  pageInfo: z.infer<typeof cursorPageInfoSchema>;
  anchor: PageAnchor;
}

export const chatSettingsSchema = z.object({ dndEnabled: z.boolean(), dndUntil: nullableText });
