/** The chat records as the API answers them. */
import type { Attachment } from "../attachments/model.js";

export type ConversationType = "direct" | "group" | "channel" | "saved";
export type MemberRole = "admin" | "member";

export interface MessageSummary {
  id: string;
  senderId: string;
  content: string;
  kind: string;
  createdAt: string;
  attachments: { id: string; category: string; fileName: string }[];
}

/** Where a forwarded message first came from: its conversation's name and its first sender, when known. */
export interface ForwardedFrom {
  name?: string;
  user?: { id: string; fullName: string };
}

export interface Message {
  id: string;
  conversationId: string;
  parentId: string | null;
  replyToId: string | null;
  replyTo: MessageSummary | null;
  forwardedFrom: ForwardedFrom | null;
  senderId: string;
  sender: { fullName: string | null; avatarUrl: string | null } | null;
  content: string;
  kind: string;
  systemPayload: Record<string, unknown> | null;
  attachments: Attachment[];
  reactions: { emoji: string; userId: string }[];
  replyCount: number;
  isPinned: boolean;
  pinnedAt: string | null;
  pinnedBy: string | null;
  createdAt: string;
  updatedAt: string;
}

export interface Membership {
  role: MemberRole;
  notificationLevel: "all" | "mentions" | "none";
  mutedUntil: string | null;
  isArchived: boolean;
}

export interface Conversation {
  id: string;
  type: ConversationType;
  name: string | null;
  description: string | null;
  avatarUrl: string | null;
  colorIndex: number | null;
  isOfficial: boolean;
  createdBy: string;
  createdAt: string;
  updatedAt: string;
  deletedAt: string | null;
  memberCount: number;
  unreadCount: number;
  lastMessage: MessageSummary | null;
  peer: { id: string; fullName: string | null; avatarUrl: string | null } | null;
  membership: Membership | null;
}

export interface Member {
  userId: string;
  role: MemberRole;
  lastReadMessageId: string | null;
  user: { id: string; fullName: string | null; avatarUrl: string | null } | null;
}

export function summaryOf(message: Message): MessageSummary {
  return {
    id: message.id,
    senderId: message.senderId,
    content: message.content,
    kind: message.kind,
    createdAt: message.createdAt,
    attachments: message.attachments.map(({ id, category, fileName }) => ({ id, category, fileName })),
  };
}
