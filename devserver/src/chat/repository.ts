import type { Database, Statement } from "better-sqlite3";
import type { Attachment } from "../attachments/model.js";
import type { Conversation, ConversationType, ForwardedFrom, Member, MemberRole, Message, MessageSummary } from "./model.js";
import { summaryOf } from "./model.js";

interface ConversationRow {
  id: string;
  organization_id: string;
  type: ConversationType;
  name: string | null;
  description: string | null;
  avatar_url: string | null;
  color_index: number | null;
  is_official: 0 | 1;
  created_by: string;
  created_at: string;
  updated_at: string;
  deleted_at: string | null;
}

interface MemberRow {
  conversation_id: string;
  user_id: string;
  role: MemberRole;
  notification_level: "all" | "mentions" | "none";
  muted_until: string | null;
  is_archived: 0 | 1;
  last_read_message_id: string | null;
  full_name: string | null;
  avatar_url: string | null;
}

interface MessageRow {
  id: string;
  conversation_id: string;
  sender_id: string;
  content: string;
  kind: string;
  reply_to_id: string | null;
  is_pinned: 0 | 1;
  pinned_at: string | null;
  pinned_by: string | null;
  created_at: string;
  updated_at: string;
  deleted_at: string | null;
  forwarded_from: string | null;
  system_payload: string | null;
  sender_name: string | null;
  sender_avatar: string | null;
}

/** Where a message stands in its conversation's order: by time, then by id. */
export interface MessagePosition {
  createdAt: string;
  id: string;
}

export interface NewConversation {
  id: string;
  organizationId: string;
  type: ConversationType;
  name?: string | null;
  description?: string | null;
  isOfficial?: boolean;
  createdBy: string;
  members: { userId: string; role: MemberRole }[];
}

export interface NewMessage {
  id: string;
  conversationId: string;
  senderId: string;
  content: string;
  replyToId: string | null;
  kind?: string;
  forwardedFrom?: ForwardedFrom | null;
  /** Call records: `durationSeconds` and `participantIds`. */
  systemPayload?: Record<string, unknown> | null;
}

const MESSAGE_SELECT = `
  SELECT m.*, u.full_name AS sender_name, u.avatar_url AS sender_avatar
  FROM chat_messages m LEFT JOIN users u ON u.id = m.sender_id`;

/** Every chat statement, prepared once with bound values only. */
export class ChatRepository {
  readonly #db: Database;
  readonly #attachmentsOf: (messageId: string) => Attachment[];
  readonly #conversation: Statement<[string, string], ConversationRow>;
  readonly #conversationsOfUser: Statement<Record<string, unknown>, ConversationRow>;
  readonly #membersOf: Statement<[string], MemberRow>;
  readonly #member: Statement<[string, string], MemberRow>;
  readonly #message: Statement<[string], MessageRow>;
  readonly #messageAnyState: Statement<[string], { id: string; conversation_id: string; created_at: string }>;
  readonly #messageOrganization: Statement<[string], { organization_id: string }>;
  readonly #latestMessage: Statement<[string], MessageRow>;
  readonly #olderMessages: Statement<Record<string, unknown>, MessageRow>;
  readonly #newestMessages: Statement<Record<string, unknown>, MessageRow>;
  readonly #newerMessages: Statement<Record<string, unknown>, MessageRow>;
  readonly #unread: Statement<Record<string, unknown>, { n: number }>;
  readonly #reactionsOf: Statement<[string], { emoji: string; user_id: string }>;
  readonly #pins: Statement<[string, number], MessageRow>;
  readonly #insertConversation: Statement<Record<string, unknown>>;
  readonly #insertMember: Statement<Record<string, unknown>>;
  readonly #insertMessage: Statement<Record<string, unknown>>;
  readonly #touchConversation: Statement<[string, string]>;
  readonly #editMessage: Statement<[string, string, string]>;
  readonly #deleteMessage: Statement<[string, string, string]>;
  readonly #setReaction: Statement<[string, string, string, string]>;
  readonly #removeReaction: Statement<[string, string]>;
  readonly #setPinned: Statement<[0 | 1, string | null, string | null, string]>;
  readonly #setLastRead: Statement<[string, string, string]>;

  constructor(db: Database, attachmentsOf: (messageId: string) => Attachment[] = () => []) {
    this.#db = db;
    this.#attachmentsOf = attachmentsOf;
    this.#conversation = db.prepare(
      "SELECT * FROM chat_conversations WHERE organization_id = ? AND id = ? AND deleted_at IS NULL",
    );
    this.#conversationsOfUser = db.prepare(`
      SELECT c.* FROM chat_conversations c
      JOIN chat_members mb ON mb.conversation_id = c.id AND mb.user_id = @userId
      WHERE c.organization_id = @organizationId AND c.deleted_at IS NULL
        AND (@afterUpdatedAt IS NULL OR c.updated_at < @afterUpdatedAt
             OR (c.updated_at = @afterUpdatedAt AND c.id < @afterId))
      ORDER BY c.updated_at DESC, c.id DESC
      LIMIT @limit`);
    this.#membersOf = db.prepare(`
      SELECT mb.*, u.full_name, u.avatar_url FROM chat_members mb JOIN users u ON u.id = mb.user_id
      WHERE mb.conversation_id = ? ORDER BY mb.joined_at, mb.user_id`);
    this.#member = db.prepare(`
      SELECT mb.*, u.full_name, u.avatar_url FROM chat_members mb JOIN users u ON u.id = mb.user_id
      WHERE mb.conversation_id = ? AND mb.user_id = ?`);
    this.#message = db.prepare(`${MESSAGE_SELECT} WHERE m.id = ? AND m.deleted_at IS NULL`);
    this.#messageAnyState = db.prepare("SELECT id, conversation_id, created_at FROM chat_messages WHERE id = ?");
    this.#messageOrganization = db.prepare(
      "SELECT c.organization_id FROM chat_messages m JOIN chat_conversations c ON c.id = m.conversation_id WHERE m.id = ?",
    );
    this.#latestMessage = db.prepare(`${MESSAGE_SELECT}
      WHERE m.conversation_id = ? AND m.deleted_at IS NULL ORDER BY m.created_at DESC, m.id DESC LIMIT 1`);
    // Row-value comparisons let SQLite walk the (conversation, time, id) index from the cursor on.
    this.#newestMessages = db.prepare(`${MESSAGE_SELECT}
      WHERE m.conversation_id = @conversationId AND m.deleted_at IS NULL
      ORDER BY m.created_at DESC, m.id DESC LIMIT @limit`);
    this.#olderMessages = db.prepare(`${MESSAGE_SELECT}
      WHERE m.conversation_id = @conversationId AND m.deleted_at IS NULL
        AND (m.created_at, m.id) < (@createdAt, @id)
      ORDER BY m.created_at DESC, m.id DESC LIMIT @limit`);
    this.#newerMessages = db.prepare(`${MESSAGE_SELECT}
      WHERE m.conversation_id = @conversationId AND m.deleted_at IS NULL
        AND (m.created_at, m.id) > (@createdAt, @id)
      ORDER BY m.created_at ASC, m.id ASC LIMIT @limit`);
    this.#unread = db.prepare(`
      SELECT COUNT(*) AS n FROM chat_messages m
      WHERE m.conversation_id = @conversationId AND m.deleted_at IS NULL AND m.sender_id <> @userId
        AND m.kind IN ('user', 'callMissed', 'callDeclined')
        AND (m.created_at, m.id) > (@createdAt, @id)`);
    this.#reactionsOf = db.prepare("SELECT emoji, user_id FROM chat_reactions WHERE message_id = ? ORDER BY created_at, user_id");
    this.#pins = db.prepare(`${MESSAGE_SELECT}
      WHERE m.conversation_id = ? AND m.deleted_at IS NULL AND m.is_pinned = 1 ORDER BY m.pinned_at DESC LIMIT ?`);
    this.#insertConversation = db.prepare(`
      INSERT INTO chat_conversations (id, organization_id, type, name, description, is_official, created_by, created_at, updated_at)
      VALUES (@id, @organizationId, @type, @name, @description, @isOfficial, @createdBy, @now, @now)`);
    this.#insertMember = db.prepare(`
      INSERT OR IGNORE INTO chat_members (conversation_id, user_id, role, joined_at)
      VALUES (@conversationId, @userId, @role, @now)`);
    this.#insertMessage = db.prepare(`
      INSERT INTO chat_messages (id, conversation_id, sender_id, content, kind, reply_to_id, forwarded_from, system_payload, created_at, updated_at)
      VALUES (@id, @conversationId, @senderId, @content, @kind, @replyToId, @forwardedFrom, @systemPayload, @now, @now)`);
    this.#touchConversation = db.prepare("UPDATE chat_conversations SET updated_at = ? WHERE id = ?");
    this.#editMessage = db.prepare("UPDATE chat_messages SET content = ?, updated_at = ? WHERE id = ?");
    this.#deleteMessage = db.prepare("UPDATE chat_messages SET deleted_at = ?, updated_at = ? WHERE id = ?");
    this.#setReaction = db.prepare(`
      INSERT INTO chat_reactions (message_id, user_id, emoji, created_at) VALUES (?, ?, ?, ?)
      ON CONFLICT (message_id, user_id) DO UPDATE SET emoji = excluded.emoji, created_at = excluded.created_at`);
    this.#removeReaction = db.prepare("DELETE FROM chat_reactions WHERE message_id = ? AND user_id = ?");
    this.#setPinned = db.prepare("UPDATE chat_messages SET is_pinned = ?, pinned_at = ?, pinned_by = ? WHERE id = ?");
    this.#setLastRead = db.prepare(
      "UPDATE chat_members SET last_read_message_id = ? WHERE conversation_id = ? AND user_id = ?",
    );
  }

  transaction<T>(work: () => T): T {
    return this.#db.transaction(work)();
  }

  findConversationRow(organizationId: string, id: string): ConversationRow | undefined {
    return this.#conversation.get(organizationId, id);
  }

  conversationRowsOf(
    organizationId: string,
    userId: string,
    after: { updatedAt: string; id: string } | null,
    limit: number,
  ): ConversationRow[] {
    return this.#conversationsOfUser.all({
      organizationId,
      userId,
      afterUpdatedAt: after?.updatedAt ?? null,
      afterId: after?.id ?? null,
      limit,
    });
  }

  /** The conversation as `userId` sees it: their membership, unread count and direct peer. */
  conversationFor(row: ConversationRow, userId: string): Conversation {
    const members = this.#membersOf.all(row.id);
    const own = members.find((member) => member.user_id === userId);
    const latest = this.#latestMessage.get(row.id);
    const readAt = own?.last_read_message_id ? this.positionOf(own.last_read_message_id) : undefined;
    const peerRow = row.type === "direct" ? members.find((member) => member.user_id !== userId) : undefined;
    return {
      id: row.id,
      type: row.type,
      name: row.name,
      description: row.description,
      avatarUrl: row.avatar_url,
      colorIndex: row.color_index,
      isOfficial: row.is_official === 1,
      createdBy: row.created_by,
      createdAt: row.created_at,
      updatedAt: row.updated_at,
      deletedAt: row.deleted_at,
      memberCount: members.length,
      unreadCount: this.#unread.get({
        conversationId: row.id,
        userId,
        createdAt: readAt?.createdAt ?? "",
        id: readAt?.id ?? "",
      })!.n,
      lastMessage: latest ? this.summary(latest) : null,
      peer: peerRow ? { id: peerRow.user_id, fullName: peerRow.full_name, avatarUrl: peerRow.avatar_url } : null,
      membership: own
        ? {
            role: own.role,
            notificationLevel: own.notification_level,
            mutedUntil: own.muted_until,
            isArchived: own.is_archived === 1,
          }
        : null,
    };
  }

  members(conversationId: string, limit: number): Member[] {
    return this.#membersOf
      .all(conversationId)
      .slice(0, limit)
      .map((row) => ({
        userId: row.user_id,
        role: row.role,
        lastReadMessageId: row.last_read_message_id,
        user: { id: row.user_id, fullName: row.full_name, avatarUrl: row.avatar_url },
      }));
  }

  memberIds(conversationId: string): string[] {
    return this.#membersOf.all(conversationId).map((row) => row.user_id);
  }

  membershipRole(conversationId: string, userId: string): MemberRole | null {
    return this.#member.get(conversationId, userId)?.role ?? null;
  }

  /** Position of any message ever stored, deleted ones included. */
  positionOf(messageId: string): (MessagePosition & { conversationId: string }) | undefined {
    const row = this.#messageAnyState.get(messageId);
    return row && { id: row.id, createdAt: row.created_at, conversationId: row.conversation_id };
  }

  /** The organization of any message ever stored (deleted ones included), or undefined. */
  organizationOfMessage(messageId: string): string | undefined {
    return this.#messageOrganization.get(messageId)?.organization_id;
  }

  message(id: string): Message | undefined {
    const row = this.#message.get(id);
    return row && this.toMessage(row);
  }

  /** Newest first, older than `before` (or from the newest when null). */
  olderMessages(conversationId: string, before: MessagePosition | null, limit: number): Message[] {
    const rows = before
      ? this.#olderMessages.all({ conversationId, createdAt: before.createdAt, id: before.id, limit })
      : this.#newestMessages.all({ conversationId, limit });
    return rows.map((row) => this.toMessage(row));
  }

  /** Oldest first, newer than `after`. */
  newerMessages(conversationId: string, after: MessagePosition, limit: number): Message[] {
    return this.#newerMessages
      .all({ conversationId, createdAt: after.createdAt, id: after.id, limit })
      .map((row) => this.toMessage(row));
  }

  pins(conversationId: string, limit: number): Message[] {
    return this.#pins.all(conversationId, limit).map((row) => this.toMessage(row));
  }

  insertConversation(conversation: NewConversation, now: string): void {
    this.transaction(() => {
      this.#insertConversation.run({
        id: conversation.id,
        organizationId: conversation.organizationId,
        type: conversation.type,
        name: conversation.name ?? null,
        description: conversation.description ?? null,
        isOfficial: conversation.isOfficial ? 1 : 0,
        createdBy: conversation.createdBy,
        now,
      });
      for (const member of conversation.members) {
        this.#insertMember.run({ conversationId: conversation.id, userId: member.userId, role: member.role, now });
      }
    });
  }

  insertMessage(message: NewMessage, now: string): void {
    this.transaction(() => {
      const { forwardedFrom, systemPayload, ...fields } = message;
      this.#insertMessage.run({
        kind: "user",
        ...fields,
        forwardedFrom: forwardedFrom ? JSON.stringify(forwardedFrom) : null,
        systemPayload: systemPayload ? JSON.stringify(systemPayload) : null,
        now,
      });
      this.#touchConversation.run(now, message.conversationId);
    });
  }

  editMessage(id: string, content: string, now: string): void {
    this.#editMessage.run(content, now, id);
  }

  deleteMessage(id: string, now: string): void {
    this.#deleteMessage.run(now, now, id);
  }

  setReaction(messageId: string, userId: string, emoji: string | null, now: string): void {
    if (emoji === null) this.#removeReaction.run(messageId, userId);
    else this.#setReaction.run(messageId, userId, emoji, now);
  }

  setPinned(messageId: string, pinned: boolean, userId: string, now: string): void {
    this.#setPinned.run(pinned ? 1 : 0, pinned ? now : null, pinned ? userId : null, messageId);
  }

  setLastRead(conversationId: string, userId: string, messageId: string): void {
    this.#setLastRead.run(messageId, conversationId, userId);
  }

  membershipOf(conversationId: string, userId: string): Conversation["membership"] {
    const row = this.#member.get(conversationId, userId);
    return row
      ? { role: row.role, notificationLevel: row.notification_level, mutedUntil: row.muted_until, isArchived: row.is_archived === 1 }
      : null;
  }

  private summary(row: MessageRow): MessageSummary {
    return summaryOf(this.toMessage(row, false));
  }

  private toMessage(row: MessageRow, withDetails = true): Message {
    const replyRow = withDetails && row.reply_to_id ? this.#message.get(row.reply_to_id) : undefined;
    return {
      id: row.id,
      conversationId: row.conversation_id,
      parentId: null,
      replyToId: row.reply_to_id,
      replyTo: replyRow ? this.summary(replyRow) : null,
      forwardedFrom: row.forwarded_from ? (JSON.parse(row.forwarded_from) as ForwardedFrom) : null,
      senderId: row.sender_id,
      sender: { fullName: row.sender_name, avatarUrl: row.sender_avatar },
      content: row.content,
      kind: row.kind,
      systemPayload: row.system_payload ? (JSON.parse(row.system_payload) as Record<string, unknown>) : null,
      attachments: this.#attachmentsOf(row.id),
      reactions: withDetails ? this.#reactionsOf.all(row.id).map((r) => ({ emoji: r.emoji, userId: r.user_id })) : [],
      replyCount: 0,
      isPinned: row.is_pinned === 1,
      pinnedAt: row.pinned_at,
      pinnedBy: row.pinned_by,
      createdAt: row.created_at,
      updatedAt: row.updated_at,
    };
  }
}
