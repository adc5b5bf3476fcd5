import type { QueryClient } from '@tanstack/react-query';
import type { Message, MessagePage } from './model';
import { chatKeys, type MessagesData } from './queries';

/** All loaded messages, each once, oldest first. */
export function flattenMessages(data: Pick<MessagesData, 'pages'> | undefined): Message[] {
  const byId = new Map<string, Message>();
  for (const page of data?.pages ?? []) for (const item of page.items) if (!byId.has(item.id)) byId.set(item.id, item);
  return [...byId.values()].sort((a, b) => (a.createdAt < b.createdAt ? -1 : a.createdAt > b.createdAt ? 1 : a.id < b.id ? -1 : 1));
}

/** Whether the newest loaded page is the conversation's present, so new messages belong on it. */
export function reachesPresent(data: Pick<MessagesData, 'pages'> | undefined): boolean {
  const first = data?.pages[0];
  if (!first) return false;
  return first.anchor === 'tail' || (first.anchor === 'newer' && !first.pageInfo.hasMore);
}

export function hasMessage(data: MessagesData | undefined, id: string): boolean {
  return data?.pages.some((page) => page.items.some((item) => item.id === id)) ?? false;
}

function mapPages(data: MessagesData, edit: (page: MessagePage, index: number) => MessagePage): MessagesData {
  return { ...data, pages: data.pages.map(edit) };
}

/** Puts messages not yet loaded at the head of the newest page, newest first. */
export function withServerMessages(data: MessagesData, messages: readonly Message[]): MessagesData {
  const fresh = messages.filter((message) => !hasMessage(data, message.id));
  if (fresh.length === 0 || data.pages.length === 0) return data;
  const newestFirst = [...fresh].sort((a, b) => (a.createdAt < b.createdAt ? 1 : -1));
  return mapPages(data, (page, index) => (index === 0 ? { ...page, items: [...newestFirst, ...page.items] } : page));
}

/** The data with one message patched; the same data when the patch changed nothing. */
export function withMessagePatched(data: MessagesData, id: string, patch: (message: Message) => Message): MessagesData {
  let changed = false;
  const pages = data.pages.map((page) => {
    let pageChanged = false;
    const items = page.items.map((item) => {
      if (item.id !== id) return item;
      const patched = patch(item);
      if (patched !== item) pageChanged = true;
      return patched;
    });
    if (!pageChanged) return page;
    changed = true;
    return { ...page, items };
  });
  return changed ? { ...data, pages } : data;
}

export function withoutMessage(data: MessagesData, id: string): MessagesData {
  return mapPages(data, (page) =>
    page.items.some((item) => item.id === id) ? { ...page, items: page.items.filter((item) => item.id !== id) } : page,
  );
}

/**
 * Edits a conversation's message cache in place when it is loaded. An edit that hands back the
 * same data changes nothing, so the screens are not told (each change compares and draws the
 * whole loaded history again).
 */
export function updateMessages(client: QueryClient, conversationId: string, edit: (data: MessagesData) => MessagesData): void {
  const key = chatKeys.messages(conversationId);
  const data = client.getQueryData<MessagesData>(key);
  if (!data) return;
  const edited = edit(data);
  if (edited !== data) client.setQueryData<MessagesData>(key, edited);
}

/** A history holding only the messages written here, for a conversation whose history is not loaded yet. */
function localOnlyHistory(messages: readonly Message[]): MessagesData {
  const newestFirst = [...messages].sort((a, b) => (a.createdAt < b.createdAt ? 1 : -1));
  return { pages: [{ items: newestFirst, pageInfo: { hasMore: true, nextCursor: null }, anchor: 'tail' }], pageParams: [{ kind: 'tail' }] };
}

/**
 * A message written while the history is still loading, or could not load offline, is shown
 * at once; the history is then asked for again, and it keeps the message until it is sent.
 */
export function insertOptimisticMessage(client: QueryClient, message: Message): void {
  const key = chatKeys.messages(message.conversationId);
  if (client.getQueryData<MessagesData>(key)) {
    updateMessages(client, message.conversationId, (data) => withServerMessages(data, [message]));
    return;
  }
  client.setQueryData<MessagesData>(key, localOnlyHistory([message]));
  void client.invalidateQueries({ queryKey: key, exact: true });
}

/** Messages written here and not yet confirmed by the server. */
function localOnlyMessages(data: MessagesData | undefined): Message[] {
  return (data?.pages ?? []).flatMap((page) => page.items.filter((item) => item._status !== undefined));
}

/**
 * A fetched history takes the place of the cached one, except for messages written here that
 * the server has not confirmed yet: those stay until their send settles.
 */
export function keepLocalMessages(previous: MessagesData | undefined, fetched: MessagesData): MessagesData {
  const local = localOnlyMessages(previous).filter((message) => !hasMessage(fetched, message.id));
  if (local.length === 0) return fetched;
  return fetched.pages.length === 0 ? { ...localOnlyHistory(local), pageParams: fetched.pageParams } : withServerMessages(fetched, local);
}

/** A freshly fetched newest page, with the messages written here and not yet sent put back on it. */
export function newestPageKeepingLocal(page: MessagePage, cached: MessagesData | undefined): MessagePage {
  return keepLocalMessages(cached, { pages: [page], pageParams: [{ kind: 'tail' }] }).pages[0]!;
}

export function insertServerMessages(client: QueryClient, conversationId: string, messages: readonly Message[]): void {
  updateMessages(client, conversationId, (data) => withServerMessages(data, messages));
}

/** Whether a cached message is already the server's copy, as the live channel may have brought it. */
function isServerCopy(cached: Message, message: Message): boolean {
  return cached._status === undefined && JSON.stringify(cached) === JSON.stringify(message);
}

/** The server's copy takes the place of the optimistic one (same id) and its status mark goes. */
export function replaceOptimisticMessage(client: QueryClient, conversationId: string, id: string, message: Message): void {
  updateMessages(client, conversationId, (data) =>
    hasMessage(data, id)
      ? withMessagePatched(data, id, (cached) => (isServerCopy(cached, message) ? cached : message))
      : withServerMessages(data, [message]),
  );
}

export function removeOptimisticMessage(client: QueryClient, conversationId: string, id: string): void {
  updateMessages(client, conversationId, (data) => withoutMessage(data, id));
}

export function setMessageStatus(client: QueryClient, conversationId: string, id: string, status: Message['_status']): void {
  updateMessages(client, conversationId, (data) =>
    withMessagePatched(data, id, (message) => {
      if (message._status === status) return message;
      const { _status: _old, ...rest } = message;
      return status ? { ...rest, _status: status } : rest;
    }),
  );
}
