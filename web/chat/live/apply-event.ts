import type { QueryClient } from '@tanstack/react-query';
import type { ChatUiState } from '../chat-ui-state';
import { bumpConversation, findConversation, patchConversation, patchConversationLastMessageOnDelete, removeConversation } from '../conversation-cache';
import { flattenMessages, hasMessage, reachesPresent, updateMessages, withMessagePatched, withoutMessage, withServerMessages } from '../message-cache';
import type { Member, Message } from '../model';
import { withReaction } from '../presentation';
import { chatKeys, type MessagesData } from '../queries';
import { LIVE_LIMITS, type ServerFrame } from './frames';
import { unlinkNotesOfMessage } from '../../workspace/sticky-notes/note-saver';

export const TYPING_SHOWN_MS = 5000;
const COUNTED_KINDS = new Set(['user', 'callMissed', 'callDeclined']);

export interface LiveApplyContext {
  client: QueryClient;
  ui: ChatUiState;
  userId: string;
  setTimer(run: () => void, ms: number): unknown;
  clearTimer(timer: unknown): void;
  /** Presence expiry timers by user. */
  presenceTimers: Map<string, unknown>;
}

function messagesOf(context: LiveApplyContext, conversationId: string): MessagesData | undefined {
  return context.client.getQueryData<MessagesData>(chatKeys.messages(conversationId));
}

/** The `temp-` placeholder of the same sender and content that the message stands for. */
function optimisticTwin(data: MessagesData, message: Message): Message | undefined {
  for (const page of data.pages) {
    const found = page.items.find(
      (item) =>
        item.id.startsWith('temp-') &&
        item.senderId === message.senderId &&
        item.content === message.content &&
        item.attachments.length === message.attachments.length,
    );
    if (found) return found;
  }
  return undefined;
}

function mergeIntoHistory(context: LiveApplyContext, message: Message): void {
  const { client } = context;
  const data = messagesOf(context, message.conversationId);
  const placeholder = data && !hasMessage(data, message.id) ? optimisticTwin(data, message) : undefined;
  if (data && placeholder) {
    // A file message sent from the dialog: its placeholder gives way to the server's copy.
    updateMessages(client, message.conversationId, (current) => withMessagePatched(current, placeholder.id, () => message));
  } else if (data && !hasMessage(data, message.id) && reachesPresent(data)) {
    updateMessages(client, message.conversationId, (current) => withServerMessages(current, [message]));
  }
}

/** Resolves once the query's fetch in flight has ended; null when none is running. */
function fetchInFlightEnded(client: QueryClient, queryKey: readonly unknown[]): Promise<void> | null {
  const cache = client.getQueryCache();
  const query = cache.find({ queryKey, exact: true });
  if (!query || query.state.fetchStatus === 'idle') return null;
  return new Promise((resolve) => {
    const stop = cache.subscribe((event) => {
      if (event.query !== query || (event.type !== 'removed' && query.state.fetchStatus !== 'idle')) return;
      stop();
      resolve();
    });
  });
}

function onNewMessage(context: LiveApplyContext, message: Message): void {
  const { client, ui, userId } = context;
  mergeIntoHistory(context, message);
  // A history load in flight answers with what the server had before this message: once it
  // lands, the message goes in again, or the load would hide it until the next reload.
  void fetchInFlightEnded(client, chatKeys.messages(message.conversationId))?.then(() => mergeIntoHistory(context, message));
  const conversation = findConversation(client, message.conversationId);
  if (!conversation) {
    void client.invalidateQueries({ queryKey: chatKeys.conversations() });
    return;
  }
  // The outbox's own copy decides the user's messages; a live echo only moves the list.
  const counts = message.senderId !== userId && COUNTED_KINDS.has(message.kind) && ui.selectedConversationId !== message.conversationId;
  const alreadyLast = conversation.lastMessage?.id === message.id;
  bumpConversation(client, message.conversationId, message, {
    unreadCount: conversation.unreadCount + (counts && !alreadyLast ? 1 : 0),
  });
}

function removeTypingLater(context: LiveApplyContext, conversationId: string, typist: string): void {
  const { ui } = context;
  if (!ui.typingIn(conversationId).includes(typist)) ui.setTyping(conversationId, [...ui.typingIn(conversationId), typist]);
  context.setTimer(() => ui.setTyping(conversationId, ui.typingIn(conversationId).filter((id) => id !== typist)), TYPING_SHOWN_MS);
}

/** Merges one validated server event into the caches the chat screens read. */
export function applyServerEvent(context: LiveApplyContext, frame: ServerFrame): void {
  const { client, ui, userId } = context;
  switch (frame.event) {
    case 'newMessage':
      onNewMessage(context, frame.data);
      return;
    case 'messageUpdated': {
      const { id, conversationId, ...fields } = frame.data;
      updateMessages(client, conversationId, (data) => withMessagePatched(data, id, (message) => ({ ...message, ...fields })));
      const conversation = findConversation(client, conversationId);
      if (conversation?.lastMessage?.id === id && fields.content !== undefined) {
        patchConversation(client, conversationId, (item) =>
          item.lastMessage ? { ...item, lastMessage: { ...item.lastMessage, content: fields.content! } } : item,
        );
      }
      return;
    }
    case 'messageDeleted': {
      const { id, conversationId } = frame.data;
      updateMessages(client, conversationId, (data) => withoutMessage(data, id));
      patchConversationLastMessageOnDelete(client, conversationId, id, flattenMessages(messagesOf(context, conversationId)));
      void client.invalidateQueries({ queryKey: chatKeys.pins(conversationId) });
      void unlinkNotesOfMessage(client, id);
      return;
    }
    case 'messagePinned': {
      const { conversationId, messageId, pinned } = frame.data;
      updateMessages(client, conversationId, (data) => withMessagePatched(data, messageId, (m) => ({ ...m, isPinned: pinned })));
      void client.invalidateQueries({ queryKey: chatKeys.pins(conversationId) });
      return;
    }
    case 'reactionChanged': {
      const { conversationId, messageId, userId: who, emoji } = frame.data;
      updateMessages(client, conversationId, (data) => withMessagePatched(data, messageId, (m) => withReaction(m, who, emoji)));
      return;
    }
    case 'userTyping':
      removeTypingLater(context, frame.data.conversationId, frame.data.userId);
      return;
    case 'messageRead': {
      const { conversationId, userId: reader, lastReadMessageId } = frame.data;
      client.setQueryData<Member[]>(chatKeys.members(conversationId), (members) =>
        members?.map((member) => (member.userId === reader ? { ...member, lastReadMessageId } : member)),
      );
      if (reader === userId) {
        patchConversation(client, conversationId, (item) =>
          item.lastMessage && item.lastMessage.id > lastReadMessageId ? item : { ...item, unreadCount: 0 },
        );
      }
      return;
    }
    case 'chatSettingsUpdated':
      client.setQueryData(chatKeys.settings(), frame.data);
      return;
    case 'memberAdded':
      void client.invalidateQueries({ queryKey: chatKeys.members(frame.data.conversationId) });
      if (frame.data.userId === userId) void client.invalidateQueries({ queryKey: chatKeys.conversations() });
      return;
    case 'memberRemoved':
      if (frame.data.userId === userId) dropConversation(context, frame.data.conversationId);
      else void client.invalidateQueries({ queryKey: chatKeys.members(frame.data.conversationId) });
      return;
    case 'conversationDeleted':
      dropConversation(context, frame.data.id);
      return;
    case 'conversationUpdated': {
      const { id, ...fields } = frame.data;
      const present = Object.fromEntries(Object.entries(fields).filter(([, value]) => value !== undefined));
      patchConversation(client, id, (item) => ({ ...item, ...present }));
      return;
    }
    case 'presenceUpdate': {
      const { userId: who, status } = frame.data;
      ui.setPresence(who, status);
      const previous = context.presenceTimers.get(who);
      if (previous !== undefined) context.clearTimer(previous);
      context.presenceTimers.delete(who);
      if (status !== 'offline') {
        context.presenceTimers.set(
          who,
          context.setTimer(() => {
            context.presenceTimers.delete(who);
            ui.setPresence(who, 'offline');
          }, LIVE_LIMITS.presenceExpiryMs),
        );
      }
      return;
    }
    default:
      // pong, error and the call events: nothing to merge here.
      return;
  }
}

function dropConversation(context: LiveApplyContext, conversationId: string): void {
  removeConversation(context.client, conversationId);
  if (context.ui.selectedConversationId === conversationId) context.ui.select(null);
}
