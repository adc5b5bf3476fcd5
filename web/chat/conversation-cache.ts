import type { QueryClient } from '@tanstack/react-query';
import type { Conversation, ConversationPage, Message, MessageSummary } from './model';
import { chatKeys } from './queries';

export function summaryOf(message: Message): MessageSummary {
  return {
    id: message.id,
    senderId: message.senderId,
    content: message.content,
    kind: message.kind,
    createdAt: message.createdAt,
    attachments: message.attachments.map((attachment) => ({
      id: String(attachment.id ?? ''),
      category: String(attachment.category ?? ''),
      fileName: String(attachment.fileName ?? ''),
    })),
  };
}

function update(client: QueryClient, edit: (pages: ConversationPage[]) => ConversationPage[]): void {
  client.setQueryData<ConversationPage[]>(chatKeys.conversations(), (pages) => (pages ? edit(pages) : pages));
}

export function findConversation(client: QueryClient, id: string): Conversation | undefined {
  for (const page of client.getQueryData<ConversationPage[]>(chatKeys.conversations()) ?? []) {
    const found = page.items.find((item) => item.id === id);
    if (found) return found;
  }
  return undefined;
}

export function patchConversation(client: QueryClient, id: string, patch: (conversation: Conversation) => Conversation): void {
  update(client, (pages) =>
    pages.map((page) =>
      page.items.some((item) => item.id === id) ? { ...page, items: page.items.map((item) => (item.id === id ? patch(item) : item)) } : page,
    ),
  );
}

/** Moves the conversation to the head of the list with the message as its last one. */
export function bumpConversation(client: QueryClient, conversationId: string, message: Message, extra: Partial<Conversation> = {}): void {
  update(client, (pages) => {
    const current = pages.flatMap((page) => page.items).find((item) => item.id === conversationId);
    if (!current) return pages;
    const bumped: Conversation = { ...current, ...extra, lastMessage: summaryOf(message), updatedAt: message.createdAt };
    return pages.map((page, index) => {
      const rest = page.items.filter((item) => item.id !== conversationId);
      return index === 0 ? { ...page, items: [bumped, ...rest] } : { ...page, items: rest };
    });
  });
}

export function prependConversation(client: QueryClient, conversation: Conversation): void {
  client.setQueryData<ConversationPage[]>(chatKeys.conversations(), (pages) => {
    if (!pages || pages.length === 0) return [{ items: [conversation], pageInfo: { nextCursor: null, hasMore: false } }];
    return pages.map((page, index) => {
      const rest = page.items.filter((item) => item.id !== conversation.id);
      return index === 0 ? { ...page, items: [conversation, ...rest] } : { ...page, items: rest };
    });
  });
}

/** Drops the conversation from the list and every cache of its own. */
export function removeConversation(client: QueryClient, id: string): void {
  update(client, (pages) => pages.map((page) => ({ ...page, items: page.items.filter((item) => item.id !== id) })));
  for (const key of [chatKeys.conversation(id), chatKeys.messages(id), chatKeys.members(id), chatKeys.pins(id)]) {
    client.removeQueries({ queryKey: key, exact: true });
  }
}

/**
 * After a delete of the conversation's last message, the newest remaining loaded message takes
 * its place in the list.
 */
export function patchConversationLastMessageOnDelete(
  client: QueryClient,
  conversationId: string,
  deletedId: string,
  remaining: readonly Message[],
): boolean {
  const conversation = findConversation(client, conversationId);
  if (!conversation || conversation.lastMessage?.id !== deletedId) return false;
  const newest = [...remaining].sort((a, b) => (a.createdAt < b.createdAt ? 1 : -1))[0];
  patchConversation(client, conversationId, (item) => ({
    ...item,
    lastMessage: newest ? summaryOf(newest) : null,
    updatedAt: newest ? newest.createdAt : item.updatedAt,
  }));
  return true;
}
