import type { FastifyInstance } from "fastify";
import { requireAttachable } from "../attachments/access.js";
import type { AttachmentRepository } from "../attachments/repository.js";
import { requireSignedIn, signedIn } from "../auth/authenticate.js";
import { isUniqueViolation } from "../db/errors.js";
import { decodeCursor, encodeCursor } from "../pagination/cursor.js";
import { ProblemError } from "../problems/problem-error.js";
import { parseInput } from "../problems/parse.js";
import { z } from "zod";
import { mayAdminister, maySend, requireMember } from "./access.js";
import type { ChatBroadcaster } from "./broadcaster.js";
import { pageAround, pageFromCursor } from "./message-pages.js";
import type { ConversationStore } from "./conversation-store.js";
import type { ChatRepository } from "./repository.js";
import {
  conversationIdParams,
  conversationListQuery,
  editMessageBody,
  listLimitQuery,
  membershipStateBody,
  messageIdParams,
  messagesQuery,
  pinParams,
  reactionBody,
  removeReactionQuery,
  sendMessageBody,
} from "./schemas.js";
import { uuidV7 } from "./uuid7.js";

export interface ChatRouteDeps {
  chat: ChatRepository;
  store: ConversationStore;
  attachments: AttachmentRepository;
  broadcaster: ChatBroadcaster;
}

const listCursor = z.object({ u: z.string(), id: z.string() });

/** The chat HTTP API: conversations, messages, reactions, pins and read state. */
export async function chatRoutes(app: FastifyInstance, { chat, store, attachments, broadcaster }: ChatRouteDeps): Promise<void> {
  const ctx = app.devserver;
  const guarded = { onRequest: requireSignedIn };
  const params = <S extends z.ZodType>(schema: S, value: unknown) => parseInput(schema, value, "path");
  const query = <S extends z.ZodType>(schema: S, value: unknown) => parseInput(schema, value, "query");

  /** A message the person may act on: in one of their conversations and not deleted. */
  const memberMessage = (auth: ReturnType<typeof signedIn>, id: string) => {
    const message = chat.message(id);
    if (!message) throw new ProblemError("NOT_FOUND", "No such message.");
    const access = requireMember(chat, auth, message.conversationId);
    return { message, access };
  };
  const toMembers = (organizationId: string, conversationId: string, frame: { event: string; data: object }) =>
    broadcaster.toUsers(organizationId, chat.memberIds(conversationId), frame);

  app.get("/v1/chat/conversations", guarded, async (request) => {
    const auth = signedIn(request);
    const { cursor, limit } = query(conversationListQuery, request.query);
    const after = cursor ? decodeCursor(cursor, listCursor) : null;
    const rows = chat.conversationRowsOf(auth.organization.id, auth.user.id, after && { updatedAt: after.u, id: after.id }, limit + 1);
    const hasMore = rows.length > limit;
    const page = rows.slice(0, limit);
    const last = page[page.length - 1];
    return {
      items: page.map((row) => chat.conversationFor(row, auth.user.id)),
      pageInfo: { nextCursor: hasMore && last ? encodeCursor({ u: last.updated_at, id: last.id }) : null, hasMore },
    };
  });

  app.get("/v1/chat/conversations/unread-summary", guarded, async (request) => {
    const auth = signedIn(request);
    const counts = chat
      .conversationRowsOf(auth.organization.id, auth.user.id, null, 10_000)
      .map((row) => chat.conversationFor(row, auth.user.id).unreadCount);
    return {
      unreadMessages: counts.reduce((sum, n) => sum + n, 0),
      unreadConversations: counts.filter((n) => n > 0).length,
    };
  });

  app.get("/v1/chat/conversations/:id/members", guarded, async (request) => {
    const auth = signedIn(request);
    const { id } = params(conversationIdParams, request.params);
    const { limit } = query(listLimitQuery, request.query);
    requireMember(chat, auth, id);
    return { items: chat.members(id, limit) };
  });

  app.get("/v1/chat/conversations/:id/pins", guarded, async (request) => {
    const auth = signedIn(request);
    const { id } = params(conversationIdParams, request.params);
    const { limit } = query(listLimitQuery, request.query);
    requireMember(chat, auth, id);
    return { items: chat.pins(id, limit) };
  });

  for (const method of ["PUT", "DELETE"] as const) {
    app.route({
      method,
      url: "/v1/chat/conversations/:id/pins/:messageId",
      onRequest: requireSignedIn,
      handler: async (request, reply) => {
        const auth = signedIn(request);
        const { id, messageId } = params(pinParams, request.params);
        const access = requireMember(chat, auth, id);
        const message = chat.message(messageId);
        if (!message || message.conversationId !== id) throw new ProblemError("NOT_FOUND", "No such message.");
        if (!mayAdminister(access, auth)) {
          throw new ProblemError("FORBIDDEN", "Only an administrator of the conversation may pin messages.");
        }
        const pinned = method === "PUT";
        chat.setPinned(messageId, pinned, auth.user.id, ctx.nowIso());
        toMembers(auth.organization.id, id, { event: "messagePinned", data: { conversationId: id, messageId, pinned } });
        return reply.code(204).send();
      },
    });
  }

  app.patch("/v1/chat/conversations/:id/state", guarded, async (request) => {
    const auth = signedIn(request);
    const { id } = params(conversationIdParams, request.params);
    const body = parseInput(membershipStateBody, request.body);
    requireMember(chat, auth, id);
    if (!("lastReadMessageId" in body)) {
      store.patchState(id, auth.user.id, body);
      return chat.membershipOf(id, auth.user.id);
    }
    const { lastReadMessageId } = body;
    const target = chat.positionOf(lastReadMessageId);
    if (!target || target.conversationId !== id) {
      throw new ProblemError("VALIDATION_FAILED", "The request body is not valid.", {
        errors: [{ pointer: "/lastReadMessageId", detail: "is not a message of this conversation" }],
      });
    }
    const current = chat.members(id, 10_000).find((member) => member.userId === auth.user.id)?.lastReadMessageId;
    const currentPosition = current ? chat.positionOf(current) : undefined;
    // A late, older read must not move the mark back over messages already read.
    const advances =
      !currentPosition ||
      target.createdAt > currentPosition.createdAt ||
      (target.createdAt === currentPosition.createdAt && target.id > currentPosition.id);
    if (advances) {
      chat.setLastRead(id, auth.user.id, lastReadMessageId);
      toMembers(auth.organization.id, id, {
        event: "messageRead",
        data: { conversationId: id, userId: auth.user.id, lastReadMessageId },
      });
    }
    return chat.membershipOf(id, auth.user.id);
  });

  app.get("/v1/chat/conversations/:id/messages", guarded, async (request) => {
    const auth = signedIn(request);
    const { id } = params(conversationIdParams, request.params);
    const page = query(messagesQuery, request.query);
    requireMember(chat, auth, id);
    if (page.around) return pageAround(chat, id, page.around, page.limit);
    return pageFromCursor(chat, id, page.cursor ?? null, page.direction ?? "before", page.limit);
  });

  app.post("/v1/chat/conversations/:id/messages", guarded, async (request, reply) => {
    const auth = signedIn(request);
    const { id } = params(conversationIdParams, request.params);
    const body = parseInput(sendMessageBody, request.body);
    const access = requireMember(chat, auth, id);
    if (!maySend(access)) throw new ProblemError("FORBIDDEN", "Only administrators write in this channel.");
    const attachmentIds = body.attachmentIds ?? [];
    requireAttachable(attachments, auth, attachmentIds);
    if (body.replyToId) {
      const quoted = chat.message(body.replyToId);
      if (!quoted || quoted.conversationId !== id) {
        throw new ProblemError("VALIDATION_FAILED", "The request body is not valid.", {
          errors: [{ pointer: "/replyToId", detail: "is not a message of this conversation" }],
        });
      }
    }
    const now = ctx.clock.now();
    const messageId = body.id ?? uuidV7(now);
    // A repeated id answers 409 only inside the organization, where it is the client's own
    // replay; another organization's id is refused without saying whose it is.
    const exists = () =>
      chat.organizationOfMessage(messageId) === auth.organization.id
        ? new ProblemError("CONFLICT", "A message with this id already exists.")
        : new ProblemError("UNPROCESSABLE", "This message id cannot be used; make a new one.", {
            errors: [{ pointer: "/id", detail: "is not available" }],
          });
    if (chat.positionOf(messageId)) throw exists();
    try {
      chat.transaction(() => {
        chat.insertMessage(
          { id: messageId, conversationId: id, senderId: auth.user.id, content: body.content, replyToId: body.replyToId ?? null },
          ctx.nowIso(),
        );
        attachments.attachToMessage(messageId, attachmentIds);
      });
    } catch (error) {
      if (isUniqueViolation(error)) throw exists();
      throw error;
    }
    const message = chat.message(messageId)!;
    toMembers(auth.organization.id, id, { event: "newMessage", data: message });
    app.notificationFeed.chatMessagePosted(auth, message, chat);
    return reply.code(201).send(message);
  });

  app.patch("/v1/chat/messages/:id", guarded, async (request) => {
    const auth = signedIn(request);
    const { id } = params(messageIdParams, request.params);
    const { content } = parseInput(editMessageBody, request.body);
    const { message } = memberMessage(auth, id);
    if (message.senderId !== auth.user.id) throw new ProblemError("FORBIDDEN", "Only the sender may edit a message.");
    chat.editMessage(id, content, ctx.nowIso());
    const updated = chat.message(id)!;
    toMembers(auth.organization.id, updated.conversationId, { event: "messageUpdated", data: updated });
    return updated;
  });

  app.delete("/v1/chat/messages/:id", guarded, async (request, reply) => {
    const auth = signedIn(request);
    const { id } = params(messageIdParams, request.params);
    const { message } = memberMessage(auth, id);
    if (message.senderId !== auth.user.id) throw new ProblemError("FORBIDDEN", "Only the sender may delete a message.");
    const deletedAt = ctx.nowIso();
    chat.deleteMessage(id, deletedAt);
    toMembers(auth.organization.id, message.conversationId, {
      event: "messageDeleted",
      data: { id, conversationId: message.conversationId, deletedAt },
    });
    return reply.code(204).send();
  });

  app.put("/v1/chat/messages/:id/reaction", guarded, async (request, reply) => {
    const auth = signedIn(request);
    const { id } = params(messageIdParams, request.params);
    const { emoji } = parseInput(reactionBody, request.body);
    const { message } = memberMessage(auth, id);
    chat.setReaction(id, auth.user.id, emoji, ctx.nowIso());
    toMembers(auth.organization.id, message.conversationId, {
      event: "reactionChanged",
      data: { messageId: id, conversationId: message.conversationId, userId: auth.user.id, emoji },
    });
    return reply.code(204).send();
  });

  app.delete("/v1/chat/messages/:id/reaction", guarded, async (request, reply) => {
    const auth = signedIn(request);
    const { id } = params(messageIdParams, request.params);
    const { expected } = query(removeReactionQuery, request.query);
    const { message } = memberMessage(auth, id);
    const current = message.reactions.find((reaction) => reaction.userId === auth.user.id)?.emoji ?? null;
    // Only the reaction the client saw is removed, so a newer choice made elsewhere survives.
    if (current !== null && (expected === undefined || expected === current)) {
      chat.setReaction(id, auth.user.id, null, ctx.nowIso());
      toMembers(auth.organization.id, message.conversationId, {
        event: "reactionChanged",
        data: { messageId: id, conversationId: message.conversationId, userId: auth.user.id, emoji: null },
      });
    }
    return reply.code(204).send();
  });

  app.get("/v1/chat/me/settings", guarded, async () => ({ dndEnabled: false, dndUntil: null }));
}
