import type { FastifyInstance } from "fastify";
import { z } from "zod";
import { requireSignedIn, signedIn } from "../auth/authenticate.js";
import { decodeCursor, encodeCursor } from "../pagination/cursor.js";
import { ProblemError } from "../problems/problem-error.js";
import { parseInput } from "../problems/parse.js";
import { maySend, requireMember } from "./access.js";
import type { ForwardedFrom, Message } from "./model.js";
import type { ChatRouteDeps } from "./routes.js";
import { conversationIdParams } from "./schemas.js";
import { forwardBody, searchQuery } from "./tools-schemas.js";
import { uuidV7 } from "./uuid7.js";

const searchCursor = z.object({ c: z.string(), id: z.string() });

/** Forwarding messages into a conversation and searching one conversation's messages. */
export async function messageToolRoutes(app: FastifyInstance, { chat, store, broadcaster }: ChatRouteDeps): Promise<void> {
  const ctx = app.devserver;
  const guarded = { onRequest: requireSignedIn };

  app.post("/v1/chat/conversations/:id/forwarded-messages", guarded, async (request, reply) => {
    const auth = signedIn(request);
    const { id } = parseInput(conversationIdParams, request.params, "path");
    const { sourceIds } = parseInput(forwardBody, request.body);
    const target = requireMember(chat, auth, id);
    if (!maySend(target)) throw new ProblemError("FORBIDDEN", "Only administrators write in this channel.");
    const sources = [...new Set(sourceIds)].map((sourceId) => {
      const message = chat.message(sourceId);
      // Messages of conversations the person is not in answer like missing ones.
      if (!message || !chat.membershipRole(message.conversationId, auth.user.id)) {
        throw new ProblemError("NOT_FOUND", `No such message: ${sourceId}.`);
      }
      return message;
    });
    sources.sort((a, b) => (a.createdAt === b.createdAt ? (a.id < b.id ? -1 : 1) : a.createdAt < b.createdAt ? -1 : 1));
    const start = ctx.clock.now();
    const items = chat.transaction(() =>
      sources.map((source, index) => {
        // Distinct creation times keep the forwarded lines in their original order.
        const at = new Date(start + index).toISOString();
        const messageId = uuidV7(start + index);
        chat.insertMessage(
          {
            id: messageId,
            conversationId: id,
            senderId: auth.user.id,
            content: source.content,
            replyToId: null,
            forwardedFrom: source.forwardedFrom ?? originOf(source, chat.findConversationRow(auth.organization.id, source.conversationId)),
          },
          at,
        );
        return chat.message(messageId)!;
      }),
    );
    const everyone = chat.memberIds(id);
    for (const message of items) {
      broadcaster.toUsers(auth.organization.id, everyone, { event: "newMessage", data: message });
    }
    return reply.code(201).send({ items });
  });

  app.get("/v1/chat/search", guarded, async (request) => {
    const auth = signedIn(request);
    const { q, conversationId, cursor, limit } = parseInput(searchQuery, request.query, "query");
    requireMember(chat, auth, conversationId);
    const before = cursor ? decodeCursor(cursor, searchCursor) : null;
    const ids = store.search(conversationId, q, before && { createdAt: before.c, id: before.id }, limit + 1);
    const hasMore = ids.length > limit;
    const items = ids.slice(0, limit).map((messageId) => chat.message(messageId)!);
    const last = items[items.length - 1];
    return { items, pageInfo: { nextCursor: hasMore && last ? encodeCursor({ c: last.createdAt, id: last.id }) : null, hasMore } };
  });
}

function originOf(message: Message, conversation: { type: string; name: string | null } | undefined): ForwardedFrom {
  const origin: ForwardedFrom = {};
  const name = conversation && (conversation.type === "group" || conversation.type === "channel") ? conversation.name?.trim() : undefined;
  if (name) origin.name = name;
  const fullName = message.sender?.fullName?.trim();
  if (fullName) origin.user = { id: message.senderId, fullName };
  return origin;
}
