import { startOfDayIn } from "../util/zoned-day.js";
import type { Database, Statement } from "better-sqlite3";
import { searchPattern } from "../db/search-text.js";
import type { FileContent } from "../drive/model.js";
import type {
  FullMessage,
  MailFilters,
  Mailbox,
  MessageState,
  MessageSummary,
  RecipientType,
  RemindRepeat,
} from "./model.js";

/** A message joined with one person's state of it: what every answer is built from. */
export interface SeenMessageRow {
  id: string;
  organization_id: string;
  sender_id: string;
  subject: string | null;
  body: string;
  snippet: string;
  status: "draft" | "sent";
  version: number;
  is_encrypted: 0 | 1;
  parent_id: string | null;
  created_at: string;
  updated_at: string;
  read: 0 | 1;
  bookmarked: 0 | 1;
  archived: 0 | 1;
  deleted: 0 | 1;
  silent: 0 | 1;
  remind_at: string | null;
  remind_repeat: RemindRepeat | null;
  notify_before_minutes: number;
  reminder_timezone: string;
  sender_name: string | null;
  sender_avatar: string | null;
}

export interface NewMessage {
  id: string;
  organizationId: string;
  senderId: string;
  subject: string | null;
  body: string;
  snippet: string;
  status: "draft" | "sent";
  isEncrypted: boolean;
  parentId: string | null;
  createdAt: string;
}

/** A recipient of a draft as chosen: a person or a group. */
export interface DraftRecipient {
  id: string;
  type: RecipientType;
}

export interface NewRecipient {
  userId: string;
  type: RecipientType;
}

export interface MailAttachmentRow {
  id: string;
  organization_id: string;
  uploader_id: string;
  message_id: string | null;
  file_name: string;
  file_size: number;
  mime_type: string;
  created_at: string;
}

export interface ReminderValues {
  remindAt: string;
  remindRepeat: RemindRepeat | null;
  notifyBeforeMinutes: number;
  timezone: string;
}

export interface Position {
  createdAt: string;
  id: string;
}

const SEEN_COLUMNS = `m.id, m.organization_id, m.sender_id, m.subject, m.body, m.snippet, m.status, m.version,
  m.is_encrypted, m.parent_id, m.created_at, m.updated_at, s.read, s.bookmarked, s.archived, s.deleted, s.silent,
  s.remind_at, s.remind_repeat, s.notify_before_minutes, s.reminder_timezone,
  u.full_name AS sender_name, u.avatar_url AS sender_avatar`;

const SEEN_FROM = `mail_states s JOIN mail_messages m ON m.id = s.message_id JOIN users u ON u.id = m.sender_id`;

const IS_RECIPIENT = `EXISTS (SELECT 1 FROM mail_recipients r WHERE r.message_id = m.id AND r.user_id = @viewer)`;

/** Which of a person's messages each mailbox holds. */
const MAILBOX_CONDITIONS: Record<Mailbox, string> = {
  inbox: `m.status = 'sent' AND s.archived = 0 AND s.deleted = 0 AND ${IS_RECIPIENT}`,
  sent: `m.status = 'sent' AND m.sender_id = @viewer AND s.deleted = 0`,
  draft: `m.status = 'draft' AND m.sender_id = @viewer AND s.deleted = 0`,
  archived: `m.status = 'sent' AND s.archived = 1 AND s.deleted = 0`,
  deleted: `s.deleted = 1`,
};


/** SQL conditions (fixed fragments) and their bound values for a list's filters. */
function filterConditions(filters: MailFilters, values: Record<string, unknown>): string[] {
  const conditions: string[] = [];
  const inList = (name: string, ids: readonly string[]) =>
    ids
      .map((id, index) => {
        values[`${name}${index}`] = id;
        return `@${name}${index}`;
      })
      .join(", ");
  // Days are the person's own (the client sends its time zone): 01:00 in Tehran is that day.
  const zone = filters.timezone ?? "UTC";
  if (filters.dateFrom) {
    values.dateFrom = startOfDayIn(filters.dateFrom, zone);
    conditions.push("m.created_at >= @dateFrom");
  }
  if (filters.dateTo) {
    values.dateToNext = startOfDayIn(filters.dateTo, zone, 1);
    conditions.push("m.created_at < @dateToNext");
  }
  if (filters.senderIds?.length) conditions.push(`m.sender_id IN (${inList("sender", filters.senderIds)})`);
  if (filters.recipientIds?.length) {
    // Blind copies count only for their sender, as only the sender sees them.
    conditions.push(`EXISTS (SELECT 1 FROM mail_recipients r WHERE r.message_id = m.id
      AND r.user_id IN (${inList("recipient", filters.recipientIds)}) AND (r.recipient_type <> 'bcc' OR m.sender_id = @viewer))`);
  }
  if (filters.tagIds?.length) {
    conditions.push(`EXISTS (SELECT 1 FROM mail_message_tags t WHERE t.message_id = m.id AND t.tag_id IN (${inList("tag", filters.tagIds)}))`);
  }
  if (filters.read !== undefined) conditions.push(filters.read ? "s.read = 1" : "s.read = 0");
  if (filters.bookmarked !== undefined) conditions.push(filters.bookmarked ? "s.bookmarked = 1" : "s.bookmarked = 0");
  if (filters.hasReminder !== undefined) conditions.push(filters.hasReminder ? "s.remind_at IS NOT NULL" : "s.remind_at IS NULL");
  const search = searchPattern(filters.search);
  if (search) {
    values.search = search;
    conditions.push(`(search_fold(m.subject) LIKE @search ESCAPE '\\' OR search_fold(m.snippet) LIKE @search ESCAPE '\\' OR search_fold(u.full_name) LIKE @search ESCAPE '\\')`);
  }
  return conditions;
}

const flag = (value: 0 | 1) => value === 1;

export function stateOf(row: SeenMessageRow): MessageState {
  return {
    read: flag(row.read),
    bookmarked: flag(row.bookmarked),
    archived: flag(row.archived),
    deleted: flag(row.deleted),
    silent: flag(row.silent),
  };
}

/** Messages, recipients, states, tags, views, attachments and keys, in the shared database. */
export class MailRepository {
  readonly #db: Database;
  readonly #statements = new Map<string, Statement>();

  constructor(db: Database) {
    this.#db = db;
  }

  #prepare(sql: string): Statement {
    let statement = this.#statements.get(sql);
    if (!statement) {
      statement = this.#db.prepare(sql);
      this.#statements.set(sql, statement);
    }
    return statement;
  }

  #get<T>(sql: string, ...params: unknown[]): T | undefined {
    return this.#prepare(sql).get(...params) as T | undefined;
  }

  #all<T>(sql: string, ...params: unknown[]): T[] {
    return this.#prepare(sql).all(...params) as T[];
  }

  #run(sql: string, ...params: unknown[]): number {
    return this.#prepare(sql).run(...params).changes;
  }

  transaction<T>(work: () => T): T {
    return this.#db.transaction(work)();
  }

  // ---- writing messages

  insertMessage(message: NewMessage): void {
    this.#run(
      `INSERT INTO mail_messages (id, organization_id, sender_id, subject, body, snippet, status, is_encrypted, parent_id,
        created_at, updated_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)`,
      message.id,
      message.organizationId,
      message.senderId,
      message.subject,
      message.body,
      message.snippet,
      message.status,
      message.isEncrypted ? 1 : 0,
      message.parentId,
      message.createdAt,
      message.createdAt,
    );
  }

  /** Turns a draft into a sent message with the given content, keeping its id. */
  sendDraft(message: NewMessage): void {
    this.#run(
      `UPDATE mail_messages SET subject = ?, body = ?, snippet = ?, status = 'sent', is_encrypted = ?, parent_id = ?,
        created_at = ?, updated_at = ?, version = version + 1 WHERE id = ? AND status = 'draft'`,
      message.subject,
      message.body,
      message.snippet,
      message.isEncrypted ? 1 : 0,
      message.parentId,
      message.createdAt,
      message.createdAt,
      message.id,
    );
    this.#run("DELETE FROM mail_recipients WHERE message_id = ?", message.id);
    this.#run("DELETE FROM mail_draft_recipients WHERE message_id = ?", message.id);
    this.#run("DELETE FROM mail_message_tags WHERE message_id = ?", message.id);
    this.#run("UPDATE mail_attachments SET message_id = NULL WHERE message_id = ?", message.id);
    this.#run("UPDATE mail_states SET created_at = ? WHERE message_id = ?", message.createdAt, message.id);
  }

  /** Replaces a draft's content and chosen recipients, tags and attachments; its version goes up by one. */
  updateDraft(
    draft: { id: string; organizationId: string; subject: string | null; body: string; snippet: string; updatedAt: string },
    recipients: readonly DraftRecipient[],
    tags: readonly string[],
    attachmentIds: readonly string[],
    newId: () => string,
  ): void {
    this.#run(
      "UPDATE mail_messages SET subject = ?, body = ?, snippet = ?, updated_at = ?, version = version + 1 WHERE id = ? AND status = 'draft'",
      draft.subject,
      draft.body,
      draft.snippet,
      draft.updatedAt,
      draft.id,
    );
    this.#run("DELETE FROM mail_message_tags WHERE message_id = ?", draft.id);
    this.#run("UPDATE mail_attachments SET message_id = NULL WHERE message_id = ?", draft.id);
    this.setDraftRecipients(draft.id, recipients);
    this.setTags(draft.organizationId, draft.id, tags, newId);
    this.attach(draft.id, attachmentIds);
  }

  /** The recipients of a draft as chosen: people and groups, in their fields and order. */
  setDraftRecipients(messageId: string, recipients: readonly DraftRecipient[]): void {
    this.#run("DELETE FROM mail_draft_recipients WHERE message_id = ?", messageId);
    recipients.forEach((recipient, position) =>
      this.#run(
        "INSERT OR IGNORE INTO mail_draft_recipients (message_id, recipient_id, recipient_type, position) VALUES (?, ?, ?, ?)",
        messageId,
        recipient.id,
        recipient.type,
        position,
      ),
    );
  }

  /** A draft's chosen recipients with the person's or group's name. */
  draftRecipients(messageId: string): { id: string; name: string | null; type: RecipientType }[] {
    return this.#all<{ recipient_id: string; name: string | null; recipient_type: RecipientType }>(
      `SELECT d.recipient_id, COALESCE(u.full_name, g.name) AS name, d.recipient_type FROM mail_draft_recipients d
        LEFT JOIN users u ON u.id = d.recipient_id LEFT JOIN groups g ON g.id = d.recipient_id
        WHERE d.message_id = ? ORDER BY d.position`,
      messageId,
    ).map((row) => ({ id: row.recipient_id, name: row.name, type: row.recipient_type }));
  }

  /** The draft's sender, status and version, for checking a change before it is made. */
  draftRow(organizationId: string, id: string): { sender_id: string; status: string; version: number } | undefined {
    return this.#get("SELECT sender_id, status, version FROM mail_messages WHERE id = ? AND organization_id = ?", id, organizationId);
  }

  insertRecipients(messageId: string, recipients: readonly NewRecipient[]): void {
    recipients.forEach((recipient, position) =>
      this.#run(
        "INSERT INTO mail_recipients (message_id, user_id, recipient_type, position) VALUES (?, ?, ?, ?)",
        messageId,
        recipient.userId,
        recipient.type,
        position,
      ),
    );
  }

  /** Gives a person a message (their state row); a person who already has it keeps their state. */
  insertState(messageId: string, userId: string, createdAt: string, read: boolean): void {
    this.#run(
      "INSERT OR IGNORE INTO mail_states (message_id, user_id, created_at, read) VALUES (?, ?, ?, ?)",
      messageId,
      userId,
      createdAt,
      read ? 1 : 0,
    );
  }

  /** Tags the message with these names, creating the organization's tags that do not exist yet. */
  setTags(organizationId: string, messageId: string, names: readonly string[], newId: () => string): void {
    names.forEach((name, position) => {
      this.#run("INSERT OR IGNORE INTO mail_tags (id, organization_id, name) VALUES (?, ?, ?)", newId(), organizationId, name);
      const tag = this.#get<{ id: string }>("SELECT id FROM mail_tags WHERE organization_id = ? AND name = ?", organizationId, name)!;
      this.#run("INSERT OR IGNORE INTO mail_message_tags (message_id, tag_id, position) VALUES (?, ?, ?)", messageId, tag.id, position);
    });
  }

  // ---- reading messages

  /** The message as this person sees it, or undefined when they have no state for it. */
  seen(organizationId: string, messageId: string, viewerId: string): SeenMessageRow | undefined {
    return this.#get<SeenMessageRow>(
      `SELECT ${SEEN_COLUMNS} FROM ${SEEN_FROM} WHERE s.message_id = ? AND s.user_id = ? AND m.organization_id = ?`,
      messageId,
      viewerId,
      organizationId,
    );
  }

  messageRow(organizationId: string, messageId: string): { id: string; sender_id: string; status: string } | undefined {
    return this.#get("SELECT id, sender_id, status FROM mail_messages WHERE id = ? AND organization_id = ?", messageId, organizationId);
  }

  /** One page of a mailbox, newest first, after the position of the last message already sent. */
  page(
    organizationId: string,
    viewerId: string,
    mailbox: Mailbox,
    filters: MailFilters,
    after: Position | null,
    limit: number,
  ): SeenMessageRow[] {
    const values: Record<string, unknown> = { viewer: viewerId, org: organizationId, limit };
    const conditions = ["s.user_id = @viewer", "m.organization_id = @org", MAILBOX_CONDITIONS[mailbox], ...filterConditions(filters, values)];
    if (after) {
      values.afterAt = after.createdAt;
      values.afterId = after.id;
      conditions.push("(s.created_at < @afterAt OR (s.created_at = @afterAt AND s.message_id < @afterId))");
    }
    // A person's states carry the sending time, so the newest-first walk follows the state index
    // (person, time, message) and stops after one page instead of sorting the whole mailbox.
    return this.#all<SeenMessageRow>(
      `SELECT ${SEEN_COLUMNS} FROM ${SEEN_FROM} WHERE ${conditions.join(" AND ")}
        ORDER BY s.created_at DESC, s.message_id DESC LIMIT @limit`,
      values,
    );
  }

  counts(organizationId: string, viewerId: string): { unread: number; drafts: number } {
    const count = (mailbox: Mailbox, extra: string) =>
      this.#get<{ n: number }>(
        `SELECT count(*) AS n FROM ${SEEN_FROM} WHERE s.user_id = @viewer AND m.organization_id = @org AND ${MAILBOX_CONDITIONS[mailbox]}${extra}`,
        { viewer: viewerId, org: organizationId },
      )!.n;
    return { unread: count("inbox", " AND s.read = 0"), drafts: count("draft", "") };
  }

  summary(row: SeenMessageRow, viewerId: string): MessageSummary {
    const isSender = row.sender_id === viewerId;
    const recipientCount =
      row.status === "draft"
        ? this.#get<{ n: number }>("SELECT count(*) AS n FROM mail_draft_recipients WHERE message_id = ?", row.id)!.n
        : this.#get<{ n: number }>(
            `SELECT count(*) AS n FROM mail_recipients WHERE message_id = ? AND (recipient_type <> 'bcc' OR ?)`,
            row.id,
            isSender ? 1 : 0,
          )!.n;
    return {
      id: row.id,
      subject: row.subject,
      snippet: row.snippet,
      createdAt: row.created_at,
      updatedAt: row.updated_at,
      status: row.status,
      version: row.version,
      ...stateOf(row),
      isEncrypted: flag(row.is_encrypted),
      sender: { id: row.sender_id, fullName: row.sender_name, avatarUrl: row.sender_avatar },
      recipientCount,
      tags: this.#all<{ id: string; name: string }>(
        `SELECT t.id, t.name FROM mail_message_tags mt JOIN mail_tags t ON t.id = mt.tag_id WHERE mt.message_id = ? ORDER BY mt.position`,
        row.id,
      ),
      remindAt: row.remind_at,
      remindRepeat: row.remind_repeat,
      notifyBeforeMinutes: row.notify_before_minutes,
      reminderTimezone: row.reminder_timezone,
    };
  }

  /** The whole message for this person: blind copies only for the sender, replies they have. */
  full(row: SeenMessageRow, viewerId: string): FullMessage {
    const isSender = row.sender_id === viewerId;
    const recipients = this.#all<{ user_id: string; full_name: string | null; recipient_type: RecipientType; read: 0 | 1 | null }>(
      `SELECT r.user_id, u.full_name, r.recipient_type, s.read FROM mail_recipients r JOIN users u ON u.id = r.user_id
        LEFT JOIN mail_states s ON s.message_id = r.message_id AND s.user_id = r.user_id
        WHERE r.message_id = ? AND (r.recipient_type <> 'bcc' OR ?) ORDER BY r.position`,
      row.id,
      isSender ? 1 : 0,
    );
    const replies = this.#all<SeenMessageRow>(
      `SELECT ${SEEN_COLUMNS} FROM ${SEEN_FROM} WHERE m.parent_id = ? AND s.user_id = ? AND m.status = 'sent'
        ORDER BY m.created_at, m.id`,
      row.id,
      viewerId,
    );
    // A draft lists its recipients as chosen, groups among them, each unread.
    const chosen =
      row.status === "draft"
        ? this.draftRecipients(row.id).map((r) => ({ user_id: r.id, full_name: r.name, recipient_type: r.type, read: 0 as const }))
        : recipients;
    return {
      ...this.summary(row, viewerId),
      body: row.body,
      recipients: chosen.map((r) => ({
        userId: r.user_id,
        user: { fullName: r.full_name },
        recipientType: r.recipient_type,
        read: r.read === 1,
      })),
      attachments: this.attachmentsOf(row.id).map((a) => ({ id: a.id, fileName: a.file_name, fileSize: a.file_size, mimeType: a.mime_type })),
      replies: replies.map((reply) => this.summary(reply, viewerId)),
      parent: row.parent_id ? { id: row.parent_id } : null,
    };
  }

  // ---- per-person state

  updateState(messageId: string, userId: string, change: Partial<Record<keyof MessageState, boolean>>): void {
    for (const [column, value] of Object.entries(change) as [keyof MessageState, boolean][]) {
      // The column names come from the fixed state keys, never from the request.
      const known = ["read", "bookmarked", "archived", "deleted", "silent"] as const;
      if (!known.includes(column)) continue;
      this.#run(`UPDATE mail_states SET ${column} = ? WHERE message_id = ? AND user_id = ?`, value ? 1 : 0, messageId, userId);
    }
  }

  setReminder(messageId: string, userId: string, reminder: ReminderValues | null): void {
    this.#run(
      `UPDATE mail_states SET remind_at = ?, remind_repeat = ?, notify_before_minutes = ?, reminder_timezone = ?
        WHERE message_id = ? AND user_id = ?`,
      reminder?.remindAt ?? null,
      reminder?.remindRepeat ?? null,
      reminder?.notifyBeforeMinutes ?? 0,
      reminder?.timezone ?? "UTC",
      messageId,
      userId,
    );
  }

  isRecipient(messageId: string, userId: string): boolean {
    return this.#get("SELECT 1 FROM mail_recipients WHERE message_id = ? AND user_id = ?", messageId, userId) !== undefined;
  }

  recipientIds(messageId: string): { userId: string; type: RecipientType }[] {
    return this.#all<{ user_id: string; recipient_type: RecipientType }>(
      "SELECT user_id, recipient_type FROM mail_recipients WHERE message_id = ? ORDER BY position",
      messageId,
    ).map((row) => ({ userId: row.user_id, type: row.recipient_type }));
  }

  // ---- views

  recordView(id: string, messageId: string, userId: string, now: string): void {
    this.#run(
      `INSERT INTO mail_views (id, message_id, user_id, first_viewed_at, last_viewed_at) VALUES (?, ?, ?, ?, ?)
        ON CONFLICT (message_id, user_id) DO UPDATE SET last_viewed_at = excluded.last_viewed_at`,
      id,
      messageId,
      userId,
      now,
      now,
    );
  }

  /** Views in order of first viewing; blind-copy recipients' views only for the sender. */
  views(messageId: string, includeBlind: boolean, after: Position | null, limit: number) {
    return this.#all<{ id: string; user_id: string; full_name: string | null; avatar_url: string | null; first_viewed_at: string; last_viewed_at: string }>(
      `SELECT v.id, v.user_id, u.full_name, u.avatar_url, v.first_viewed_at, v.last_viewed_at
        FROM mail_views v JOIN users u ON u.id = v.user_id
        LEFT JOIN mail_recipients r ON r.message_id = v.message_id AND r.user_id = v.user_id
        WHERE v.message_id = @message AND (@blind = 1 OR r.recipient_type IS NULL OR r.recipient_type <> 'bcc')
          AND (@afterAt IS NULL OR v.first_viewed_at > @afterAt OR (v.first_viewed_at = @afterAt AND v.id > @afterId))
        ORDER BY v.first_viewed_at, v.id LIMIT @limit`,
      { message: messageId, blind: includeBlind ? 1 : 0, afterAt: after?.createdAt ?? null, afterId: after?.id ?? null, limit },
    );
  }

  // ---- attachments

  insertAttachment(row: Omit<MailAttachmentRow, "message_id" | "file_size"> & { content: Buffer }): void {
    this.#run(
      `INSERT INTO mail_attachments (id, organization_id, uploader_id, file_name, file_size, mime_type, content, created_at)
        VALUES (?, ?, ?, ?, ?, ?, ?, ?)`,
      row.id,
      row.organization_id,
      row.uploader_id,
      row.file_name,
      row.content.length,
      row.mime_type,
      row.content,
      row.created_at,
    );
  }

  attachment(id: string): MailAttachmentRow | undefined {
    return this.#get<MailAttachmentRow>(
      "SELECT id, organization_id, uploader_id, message_id, file_name, file_size, mime_type, created_at FROM mail_attachments WHERE id = ?",
      id,
    );
  }

  attachmentsOf(messageId: string): MailAttachmentRow[] {
    return this.#all<MailAttachmentRow>(
      `SELECT id, organization_id, uploader_id, message_id, file_name, file_size, mime_type, created_at FROM mail_attachments
        WHERE message_id = ? ORDER BY position, id`,
      messageId,
    );
  }

  /** The attachment's bytes with the name and type a copy of it keeps. */
  attachmentContent(id: string): FileContent | undefined {
    const row = this.#get<{ content: Buffer; file_name: string; mime_type: string }>(
      "SELECT content, file_name, mime_type FROM mail_attachments WHERE id = ?",
      id,
    );
    return row && { bytes: row.content, fileName: row.file_name, mimeType: row.mime_type };
  }

  attachmentBytes(id: string): Buffer | undefined {
    return this.#get<{ content: Buffer }>("SELECT content FROM mail_attachments WHERE id = ?", id)?.content;
  }

  attach(messageId: string, attachmentIds: readonly string[]): void {
    attachmentIds.forEach((id, position) =>
      this.#run("UPDATE mail_attachments SET message_id = ?, position = ? WHERE id = ?", messageId, position, id),
    );
  }

  /** Whether the person has the message the attachment is in (as sender or any recipient). */
  hasStateFor(messageId: string, userId: string): boolean {
    return this.#get("SELECT 1 FROM mail_states WHERE message_id = ? AND user_id = ?", messageId, userId) !== undefined;
  }

  // ---- directory

  /** A person of the organization who has not been deleted. */
  isPerson(organizationId: string, id: string): boolean {
    return this.#get("SELECT 1 FROM users WHERE id = ? AND organization_id = ? AND deleted_at IS NULL", id, organizationId) !== undefined;
  }

  /** The members of an organization's group, or undefined when it has no such group. */
  groupMembers(organizationId: string, id: string): string[] | undefined {
    if (this.#get("SELECT 1 FROM groups WHERE id = ? AND organization_id = ?", id, organizationId) === undefined) return undefined;
    return this.#all<{ user_id: string }>(
      "SELECT user_id FROM group_members WHERE group_id = ? AND user_id IS NOT NULL ORDER BY id",
      id,
    ).map((row) => row.user_id);
  }

  // ---- message keys

  encryptionKey(organizationId: string, userId: string): string | null {
    return (
      this.#get<{ public_key: string }>("SELECT public_key FROM mail_encryption_keys WHERE organization_id = ? AND user_id = ?", organizationId, userId)
        ?.public_key ?? null
    );
  }

  setEncryptionKey(organizationId: string, userId: string, key: string, now: string): void {
    this.#run(
      `INSERT INTO mail_encryption_keys (organization_id, user_id, public_key, updated_at) VALUES (?, ?, ?, ?)
        ON CONFLICT (organization_id, user_id) DO UPDATE SET public_key = excluded.public_key, updated_at = excluded.updated_at`,
      organizationId,
      userId,
      key,
      now,
    );
  }

  deleteEncryptionKey(organizationId: string, userId: string): void {
    this.#run("DELETE FROM mail_encryption_keys WHERE organization_id = ? AND user_id = ?", organizationId, userId);
  }

  hasMessages(organizationId: string): boolean {
    return this.#get("SELECT 1 FROM mail_messages WHERE organization_id = ? LIMIT 1", organizationId) !== undefined;
  }
}
