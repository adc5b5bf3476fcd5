import type { Database, Statement } from "better-sqlite3";
import type { MemberRole } from "./model.js";
import { foldForSearch } from "../db/search-text.js";

export interface ConversationPatch {
  name?: string;
  description?: string | null;
  isOfficial?: boolean;
}

export interface StatePatch {
  lastReadMessageId?: string;
  isArchived?: boolean;
  mutedUntil?: string | null;
  notificationLevel?: "all" | "mentions" | "none";
}

/** The writes behind conversation management: details, pictures, members, state, saved messages and search. */
export class ConversationStore {
  readonly #db: Database;
  readonly #update: Statement<Record<string, unknown>>;
  readonly #softDelete: Statement<[string, string, string]>;
  readonly #setAvatarUrl: Statement<[string | null, string, string]>;
  readonly #putAvatar: Statement<[string, string, Buffer, string]>;
  readonly #dropAvatar: Statement<[string]>;
  readonly #avatar: Statement<[string], { content_type: string; bytes: Buffer }>;
  readonly #addMember: Statement<[string, string, MemberRole, string]>;
  readonly #removeMember: Statement<[string, string]>;
  readonly #archive: Statement<[0 | 1, string, string]>;
  readonly #mute: Statement<[string | null, string, string]>;
  readonly #level: Statement<[string, string, string]>;
  readonly #savedOf: Statement<[string, string], { id: string }>;
  readonly #directBetween: Statement<[string, string, string], { id: string }>;
  readonly #search: Statement<Record<string, unknown>, { id: string; content: string; created_at: string }>;

  constructor(db: Database) {
    this.#db = db;
    this.#update = db.prepare(`
      UPDATE chat_conversations SET
        name = CASE WHEN @setName THEN @name ELSE name END,
        description = CASE WHEN @setDescription THEN @description ELSE description END,
        is_official = CASE WHEN @setOfficial THEN @isOfficial ELSE is_official END,
        updated_at = @now
      WHERE id = @id`);
    this.#softDelete = db.prepare("UPDATE chat_conversations SET deleted_at = ?, updated_at = ? WHERE id = ?");
    this.#setAvatarUrl = db.prepare("UPDATE chat_conversations SET avatar_url = ?, updated_at = ? WHERE id = ?");
    this.#putAvatar = db.prepare(`
      INSERT INTO chat_avatars (conversation_id, content_type, bytes, updated_at) VALUES (?, ?, ?, ?)
      ON CONFLICT (conversation_id) DO UPDATE SET content_type = excluded.content_type, bytes = excluded.bytes,
        updated_at = excluded.updated_at`);
    this.#dropAvatar = db.prepare("DELETE FROM chat_avatars WHERE conversation_id = ?");
    this.#avatar = db.prepare("SELECT content_type, bytes FROM chat_avatars WHERE conversation_id = ?");
    this.#addMember = db.prepare(
      "INSERT INTO chat_members (conversation_id, user_id, role, joined_at) VALUES (?, ?, ?, ?)",
    );
    this.#removeMember = db.prepare("DELETE FROM chat_members WHERE conversation_id = ? AND user_id = ?");
    this.#archive = db.prepare("UPDATE chat_members SET is_archived = ? WHERE conversation_id = ? AND user_id = ?");
    this.#mute = db.prepare("UPDATE chat_members SET muted_until = ? WHERE conversation_id = ? AND user_id = ?");
    this.#level = db.prepare("UPDATE chat_members SET notification_level = ? WHERE conversation_id = ? AND user_id = ?");
    this.#savedOf = db.prepare(`
      SELECT id FROM chat_conversations
      WHERE organization_id = ? AND type = 'saved' AND created_by = ? AND deleted_at IS NULL LIMIT 1`);
    this.#directBetween = db.prepare(`
      SELECT c.id FROM chat_conversations c
      JOIN chat_members a ON a.conversation_id = c.id AND a.user_id = ?
      JOIN chat_members b ON b.conversation_id = c.id AND b.user_id = ?
      WHERE c.organization_id = ? AND c.type = 'direct' AND c.deleted_at IS NULL LIMIT 1`);
    this.#search = db.prepare(`
      SELECT m.id, m.content, m.created_at FROM chat_messages m
      WHERE m.conversation_id = @conversationId AND m.deleted_at IS NULL AND m.kind = 'user'
        AND (@beforeCreatedAt IS NULL OR (m.created_at, m.id) < (@beforeCreatedAt, @beforeId))
      ORDER BY m.created_at DESC, m.id DESC`);
  }

  update(id: string, patch: ConversationPatch, now: string): void {
    this.#update.run({
      id,
      now,
      setName: patch.name !== undefined ? 1 : 0,
      name: patch.name ?? null,
      setDescription: patch.description !== undefined ? 1 : 0,
      description: patch.description ?? null,
      setOfficial: patch.isOfficial !== undefined ? 1 : 0,
      isOfficial: patch.isOfficial ? 1 : 0,
    });
  }

  softDelete(id: string, now: string): void {
    this.#softDelete.run(now, now, id);
  }

  setAvatar(id: string, contentType: string, bytes: Buffer, url: string, now: string): void {
    this.#db.transaction(() => {
      this.#putAvatar.run(id, contentType, bytes, now);
      this.#setAvatarUrl.run(url, now, id);
    })();
  }

  removeAvatar(id: string, now: string): void {
    this.#db.transaction(() => {
      this.#dropAvatar.run(id);
      this.#setAvatarUrl.run(null, now, id);
    })();
  }

  avatar(id: string): { contentType: string; bytes: Buffer } | undefined {
    const row = this.#avatar.get(id);
    return row && { contentType: row.content_type, bytes: row.bytes };
  }

  addMember(conversationId: string, userId: string, role: MemberRole, now: string): void {
    this.#addMember.run(conversationId, userId, role, now);
  }

  removeMember(conversationId: string, userId: string): void {
    this.#removeMember.run(conversationId, userId);
  }

  /** Applies the archive and mute parts of a membership change; the read mark has its own rules. */
  patchState(conversationId: string, userId: string, patch: StatePatch): void {
    this.#db.transaction(() => {
      if (patch.isArchived !== undefined) this.#archive.run(patch.isArchived ? 1 : 0, conversationId, userId);
      if (patch.mutedUntil !== undefined) this.#mute.run(patch.mutedUntil, conversationId, userId);
      if (patch.notificationLevel !== undefined) this.#level.run(patch.notificationLevel, conversationId, userId);
    })();
  }

  savedConversationOf(organizationId: string, userId: string): string | undefined {
    return this.#savedOf.get(organizationId, userId)?.id;
  }

  directConversationBetween(organizationId: string, userId: string, otherId: string): string | undefined {
    return this.#directBetween.get(userId, otherId, organizationId)?.id;
  }

  /**
   * Messages whose visible text contains `needle` (as searches compare text: case, spaces and
   * non-joiners aside), newest first, starting
   * below `before` when given. Markup is stripped first so a tag name never matches.
   */
  search(
    conversationId: string,
    needle: string,
    before: { createdAt: string; id: string } | null,
    limit: number,
  ): string[] {
    const wanted = foldForSearch(needle);
    if (!wanted) return [];
    const found: string[] = [];
    for (const row of this.#search.iterate({
      conversationId,
      beforeCreatedAt: before?.createdAt ?? null,
      beforeId: before?.id ?? null,
    })) {
      if (foldForSearch(visibleText(row.content)).includes(wanted)) found.push(row.id);
      if (found.length >= limit) break;
    }
    return found;
  }
}

const ENTITIES: Record<string, string> = { amp: "&", lt: "<", gt: ">", quot: '"', "#39": "'", nbsp: " " };

export function visibleText(html: string): string {
  return html
    .replace(/<[^>]*>/g, " ")
    .replace(/&(amp|lt|gt|quot|#39|nbsp);/g, (_, name: string) => ENTITIES[name]!)
    .replace(/\s+/g, " ")
    .trim();
}
