import { useInfiniteQuery, useQuery } from '@tanstack/react-query';
import { lazy, Suspense, useCallback, useEffect, useMemo, useRef, useState } from 'react';
import { useSearchParams } from 'react-router-dom';
import { toast } from 'sonner';
import { deleteOwn, discardFailed, editText, markRead, retryFailed, sendText, toggleReaction, togglePin } from '../chat-actions';
import { useUserDirectory } from '../../core/people/use-user-directory';
import { useChatSocket } from '../chat-context';
import { useChatUiValue } from '../chat-ui-state';
import { jumpToLatest, jumpToMessage } from '../jump-to-message';
import { flattenMessages, reachesPresent } from '../message-cache';
import type { Member, Message } from '../model';
import {
  canAdministerConversation,
  canSendMessages,
  conversationDisplayName,
  resolveDirectPeer,
  statusLine,
  typingLine,
  UNNAMED_USER,
} from '../presentation';
import { conversationsQuery, flattenConversations, membersQuery, messagesQuery } from '../queries';
import { saveMessages } from '../tools/conversation-actions';
import { ConversationSearch } from '../tools/conversation-search';
import { ForwardDialog } from '../tools/forward-dialog';
import { InfoPanel } from '../tools/info-panel';
import { PinnedBar, PinsPanel, usePinnedMessages } from '../tools/pins';
import { SelectionBar } from '../tools/selection-bar';
import { PanelMenuButton } from '../../core/shell/panel/panel-menu';
import { ConnectionMark } from './connection-mark';
import type { MessageActions } from './message-item';
import { MessageList } from './message-list';
import { PersonCard, type MentionedPerson } from './person-card';

/** Read receipts: the greatest position any other member has read up to, or -1. */
export function readPosition(messages: readonly Message[], members: readonly Member[] | undefined, userId: string): number {
  const positions = new Map(messages.map((message, index) => [message.id, index]));
  let greatest = -1;
  for (const member of members ?? []) {
    if (member.userId === userId || !member.lastReadMessageId) continue;
    greatest = Math.max(greatest, positions.get(member.lastReadMessageId) ?? -1);
  }
  return greatest;
}

/** The newest message the server has confirmed: the one a read mark may point at. */
const NO_MEMBERS: readonly Member[] = [];

// The editor is the heaviest part of chat; messages show while it loads.
const MessageComposer = lazy(() => import('../composer/message-composer').then((module) => ({ default: module.MessageComposer })));

export function newestConfirmed(messages: readonly Message[]): Message | undefined {
  for (let index = messages.length - 1; index >= 0; index -= 1) {
    const message = messages[index]!;
    if (!message._status && !message.id.startsWith('temp-')) return message;
  }
  return undefined;
}

/**
 * Opens the conversation at the message a link names (`?msg=`, or the thread's root with
 * `&thread=`) once its first messages are there, each link once, then drops the parameters.
 */
function useDeepLinkJump(conversationId: string, ready: boolean): void {
  const { client, ui } = useChatSocket();
  const [params, setParams] = useSearchParams();
  const handled = useRef<string | null>(null);
  const target = params.get('thread') ?? params.get('msg');
  useEffect(() => {
    if (!ready || !target) return;
    const link = `${conversationId}|${params.get('msg') ?? ''}|${params.get('thread') ?? ''}`;
    if (handled.current === link) return;
    handled.current = link;
    void jumpToMessage(client, ui, conversationId, target, toast.error);
    setParams(
      (current) => {
        const next = new URLSearchParams(current);
        next.delete('msg');
        next.delete('thread');
        return next;
      },
      { replace: true },
    );
  }, [ready, target, conversationId, params, setParams, client, ui]);
}

/**
 * One conversation. The chat page keeps recently opened ones mounted but inactive, so their
 * place and composer survive; only the active one is selected, joined, marked read and
 * follows links.
 */
export function ConversationView({ conversationId, active = true }: { conversationId: string; active?: boolean }) {
  const chat = useChatSocket();
  const { ui, socket, userId, deps, profileRole } = chat;
  const conversations = useQuery(conversationsQuery());
  const conversation = useMemo(
    () => flattenConversations(conversations.data).find((item) => item.id === conversationId),
    [conversations.data, conversationId],
  );
  const messagesResult = useInfiniteQuery({ ...messagesQuery(conversationId), enabled: conversation !== undefined });
  const members = useQuery({ ...membersQuery(conversationId), enabled: conversation !== undefined });
  const messages = useMemo(() => flattenMessages(messagesResult.data), [messagesResult.data]);
  const [editing, setEditing] = useState<Message | null>(null);
  const [replyTo, setReplyTo] = useState<Message | null>(null);
  const [mentioned, setMentioned] = useState<MentionedPerson | null>(null);
  const closePersonCard = useCallback(() => setMentioned(null), []);
  const typing = useChatUiValue(ui, (state) => state.typingIn(conversationId));
  const directory = useUserDirectory();
  const peer = conversation?.type === 'direct' ? resolveDirectPeer(conversation, userId, members.data, directory) : null;
  const peerPresence = useChatUiValue(ui, (state) => (peer ? state.presenceOf(peer.id) : undefined));
  const scrollTarget = useChatUiValue(ui, (state) => state.scrollTarget);
  const targetShown = useCallback(() => ui.scrollToMessage(null), [ui]);
  const panel = useChatUiValue(ui, (state) => (active ? state.panel : null));
  const searchOpen = useChatUiValue(ui, (state) => active && state.searchOpen);
  const searchMatch = useChatUiValue(ui, (state) => (active ? state.searchMatch : null));
  const selected = useChatUiValue(ui, (state) => state.selectedMessages);
  const [forwarding, setForwarding] = useState<readonly string[] | null>(null);
  const pins = usePinnedMessages(conversationId, active && conversation !== undefined);
  useDeepLinkJump(conversationId, active && !messagesResult.isPending && conversation !== undefined);

  useEffect(() => {
    if (!active) return;
    ui.enterConversation(conversationId);
    socket.joinRoom(conversationId);
    setEditing(null);
    setReplyTo(null);
    return () => {
      if (ui.selectedConversationId === conversationId) ui.select(null);
      ui.scrollToMessage(null);
    };
  }, [active, conversationId, ui, socket]);

  const readTarget = newestConfirmed(messages)?.id;
  useEffect(() => {
    if (active && readTarget && conversation) void markRead(deps, conversationId, readTarget);
    // Only a new newest message, or coming back to the conversation, counts as a new read.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [active, readTarget, conversationId, conversation !== undefined]);

  const memberNames = useMemo(() => {
    const names = new Map<string, string>();
    for (const [id, user] of directory) names.set(id, user.fullName?.trim() || UNNAMED_USER);
    for (const member of members.data ?? []) {
      const name = member.user?.fullName?.trim();
      if (name || !names.has(member.userId)) names.set(member.userId, name || UNNAMED_USER);
    }
    return names;
  }, [members.data, directory]);
  const nameOf = useCallback(
    (message: Message) => message.sender?.fullName?.trim() || memberNames.get(message.senderId) || UNNAMED_USER,
    [memberNames],
  );

  const actions = useMemo<MessageActions>(
    () => ({
      react: (message, emoji) => void toggleReaction(deps, message, emoji),
      reply: (message) => {
        setEditing(null);
        setReplyTo(message);
      },
      edit: (message) => setEditing(message),
      remove: (message) => void deleteOwn(deps, message),
      pin: (message) => void togglePin(deps, message),
      retry: (message) => void retryFailed(deps, message),
      discard: (message) => void discardFailed(deps, message),
      forward: (message) => setForwarding([message.id]),
      save: (message) => void saveMessages({ client: chat.client, ui, toasts: toast, chat: deps }, [message.id]),
      select: (message) => ui.toggleMessageSelection(message.id),
      isSelected: (id) => selected.has(id),
      showPerson: setMentioned,
    }),
    [deps, chat.client, ui, selected],
  );

  if (!conversation) {
    return <p className="chat-muted">{conversations.isPending ? 'در حال بارگذاری مکالمه...' : 'مکالمه یافت نشد'}</p>;
  }
  const typingNames = typing.filter((id) => id !== userId).map((id) => memberNames.get(id) ?? UNNAMED_USER);
  const title = conversationDisplayName(conversation, userId, members.data, directory);
  const mayAdminister = canAdministerConversation(conversation, profileRole);

  return (
    <section className="chat-conversation" aria-label={title}>
      <header className="chat-header">
        <PanelMenuButton className="chat-header-button" />
        <h2>{title}</h2>
        <span className="chat-status-line">{typingLine(typingNames) ?? statusLine(conversation, peerPresence)}</span>
        <ConnectionMark />
        <button type="button" className="chat-header-button" onClick={() => ui.setSearchOpen(true)}>
          جستجو
        </button>
        <button type="button" className="chat-header-button" onClick={() => ui.openPanel(panel === 'info' ? null : 'info')}>
          بیشتر
        </button>
      </header>
      {searchOpen && <ConversationSearch conversationId={conversationId} />}
      <PinnedBar conversationId={conversationId} pins={pins} onOpenList={() => ui.openPanel('pins')} />
      {panel === 'info' && <InfoPanel conversation={conversation} title={title} nameOf={(id) => memberNames.get(id) ?? UNNAMED_USER} />}
      {panel === 'pins' && <PinsPanel conversationId={conversationId} pins={pins} mayUnpin={mayAdminister} nameOf={nameOf} />}
      {messagesResult.isPending ? (
        <p className="chat-muted">در حال بارگذاری…</p>
      ) : messagesResult.isError && messages.length === 0 ? (
        <p className="chat-muted" role="alert">
          پیام‌ها بارگذاری نشد.{' '}
          <button type="button" className="chat-link-button" onClick={() => void messagesResult.refetch()}>
            تلاش دوباره
          </button>
        </p>
      ) : (
        <MessageList
          messages={messages}
          userId={userId}
          nameOf={nameOf}
          mayPin={mayAdminister}
          readUpTo={readPosition(messages, members.data, userId)}
          actions={actions}
          hasOlder={messagesResult.hasNextPage}
          loadingOlder={messagesResult.isFetchingNextPage}
          loadOlder={() => void messagesResult.fetchNextPage()}
          atPresent={reachesPresent(messagesResult.data)}
          hasNewer={messagesResult.hasPreviousPage}
          loadingNewer={messagesResult.isFetchingPreviousPage}
          loadNewer={() => void messagesResult.fetchPreviousPage()}
          jumpToLatest={() => void jumpToLatest(chat.client, conversationId, toast.error)}
          scrollTarget={active ? scrollTarget : null}
          searchMatch={searchMatch}
          targetShown={targetShown}
        />
      )}
      {mentioned && <PersonCard person={mentioned} userId={userId} onClose={closePersonCard} />}
      {forwarding && (
        <ForwardDialog sourceIds={forwarding} open onOpenChange={(open) => !open && setForwarding(null)} onDone={() => setForwarding(null)} />
      )}
      {active && selected.size > 0 ? (
        <SelectionBar selected={selected} />
      ) : (
        <Suspense fallback={<div className="chat-composer chat-composer-loading" aria-hidden="true" />}>
          <MessageComposer
            conversationId={conversationId}
            userId={userId}
            conversationType={conversation.type}
            members={members.data ?? NO_MEMBERS}
            active={active}
            editing={editing}
            replyTo={replyTo}
            replyName={replyTo ? nameOf(replyTo) : ''}
            disabled={!canSendMessages(conversation)}
            onSend={(html, attachmentIds = [], records = []) => {
              void sendText(deps, conversationId, html, replyTo, { ids: attachmentIds, records });
              setReplyTo(null);
            }}
            onEdit={(message, html) => {
              setEditing(null);
              void editText(deps, message, html);
            }}
            onCancelEdit={() => setEditing(null)}
            onCancelReply={() => setReplyTo(null)}
            onTyping={() => socket.sendTyping(conversationId)}
          />
        </Suspense>
      )}
    </section>
  );
}
