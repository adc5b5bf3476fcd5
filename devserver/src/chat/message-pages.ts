import { ProblemError } from "../problems/problem-error.js";
import type { Message } from "./model.js";
import type { ChatRepository } from "./repository.js";

export interface MessagePage {
  items: Message[];
  pageInfo: { nextCursor: string | null; hasMore: boolean };
}

const badCursor = () =>
  new ProblemError("VALIDATION_FAILED", "The query is not valid.", {
    errors: [{ pointer: "/cursor", detail: "is not a message of this conversation" }],
  });

/**
 * Newest first. Going back, the cursor of the next page is the oldest message sent; going
 * forward it is the newest, so a client always continues from the edge it is moving towards.
 */
export function pageFromCursor(
  chat: ChatRepository,
  conversationId: string,
  cursor: string | null,
  direction: "before" | "after",
  limit: number,
): MessagePage {
  const position = cursor ? (chat.positionOf(cursor) ?? null) : null;
  if (cursor && (!position || position.conversationId !== conversationId)) throw badCursor();
  if (direction === "after") {
    if (!position) {
      throw new ProblemError("VALIDATION_FAILED", "The query is not valid.", {
        errors: [{ pointer: "/cursor", detail: "is required with direction after" }],
      });
    }
    const rows = chat.newerMessages(conversationId, position, limit + 1);
    const hasMore = rows.length > limit;
    const items = rows.slice(0, limit).reverse();
    return { items, pageInfo: { nextCursor: hasMore ? (items[0]?.id ?? null) : null, hasMore } };
  }
  const rows = chat.olderMessages(conversationId, position, limit + 1);
  const hasMore = rows.length > limit;
  const items = rows.slice(0, limit);
  return { items, pageInfo: { nextCursor: hasMore ? (items[items.length - 1]?.id ?? null) : null, hasMore } };
}

/** A page centred on one message; its cursor continues towards older messages. */
export function pageAround(chat: ChatRepository, conversationId: string, messageId: string, limit: number): MessagePage {
  const target = chat.message(messageId);
  if (!target || target.conversationId !== conversationId) throw new ProblemError("NOT_FOUND", "No such message.");
  const olderCount = Math.floor((limit - 1) / 2);
  const newer = chat.newerMessages(conversationId, target, limit - 1 - olderCount).reverse();
  const older = chat.olderMessages(conversationId, target, olderCount + 1);
  const hasMore = older.length > olderCount;
  const items = [...newer, target, ...older.slice(0, olderCount)];
  return { items, pageInfo: { nextCursor: hasMore ? (items[items.length - 1]?.id ?? null) : null, hasMore } };
}
