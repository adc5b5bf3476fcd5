import { useQuery } from '@tanstack/react-query';
import { BadgeCheck, BellOff, SquarePen } from 'lucide-react';
import { memo, useCallback, useEffect, useMemo, useRef, useState } from 'react';
import { Link, useNavigate } from 'react-router-dom';
import { toast } from 'sonner';
import { cutText } from '../../core/emoji';
import { persianNumber } from '../../core/format/persian-number';
import { relativeTime } from '../../core/notification-center/alert-time';
import { useUserDirectory } from '../../core/people/use-user-directory';
import { useChatSocket } from '../chat-context';
import { useChatUiValue } from '../chat-ui-state';
import type { DirectoryUser } from '../../core/people/directory';
import type { Conversation } from '../model';
import { conversationAvatarIdentity, conversationDisplayName, messagePreview } from '../presentation';
import { conversationsQuery, flattenConversations } from '../queries';
import { createDirectConversation, openSavedConversation } from '../tools/conversation-actions';
import { ConversationAvatar } from '../tools/conversation-avatar';
import { useBusyUserIds, type PresenceMark } from './person-avatar';
import { ConversationMenu } from '../tools/conversation-menu';
import { useLiveCallCounts } from '../tools/live-call-counts';
import { NewConversationDialog } from '../tools/new-conversation-dialog';
import { FOLDERS, isMuted, nextMuteExpiry, SAVED_PLACEHOLDER_ID, searchPeople, sidebarConversations, unreadBadge } from '../tools/sidebar-model';
import { PreviewText } from './preview-text';

const PREVIEW_LIMIT = 60;
// One formatter for every row and every drawing: making one per call costs more than the row.
const clockTime = new Intl.DateTimeFormat('fa-IR', { hour: '2-digit', minute: '2-digit' });

function activityLabel(conversation: Conversation, now: Date): string {
  const at = new Date(conversation.lastMessage?.createdAt ?? conversation.updatedAt);
  if (Number.isNaN(at.getTime()) || at.getTime() === 0) return '';
  if (at.toDateString() === now.toDateString()) return clockTime.format(at);
  return relativeTime(at, now);
}

interface ConversationRowProps {
  conversation: Conversation;
  userId: string;
  directory: ReadonlyMap<string, DirectoryUser>;
  presence: PresenceMark;
  selected: boolean;
  activity: string;
  inCall: number;
  muted: boolean;
  onOpenSaved: () => void;
}

/**
 * One conversation of the sidebar. A new message moves one conversation, so only its row is
 * drawn again (previews parse the message's HTML, and each row has its own menu).
 */
const ConversationRow = memo(function ConversationRow({
  conversation,
  userId,
  directory,
  presence,
  selected,
  activity,
  inCall,
  muted,
  onOpenSaved,
}: ConversationRowProps) {
  const name = conversationDisplayName(conversation, userId, undefined, directory);
  const preview = cutText(messagePreview(conversation.lastMessage), PREVIEW_LIMIT) || 'بدون پیام';
  return (
    <li className="chat-list-row">
      <ConversationAvatar identity={conversationAvatarIdentity(conversation, userId, undefined, directory)} presence={presence} />
      <Link
        to={conversation.id === SAVED_PLACEHOLDER_ID ? '#' : `/panel/chat/${conversation.id}`}
        onClick={(event) => {
          if (conversation.id !== SAVED_PLACEHOLDER_ID) return;
          event.preventDefault();
          onOpenSaved();
        }}
        aria-current={selected ? 'page' : undefined}
        className="chat-list-item"
      >
        <span className="chat-list-name">
          {name}
          {conversation.type === 'channel' && conversation.isOfficial && (
            <span className="chat-official" role="img" aria-label="کانال رسمی" title="کانال رسمی">
              <BadgeCheck size={14} aria-hidden />
            </span>
          )}
        </span>
        <span className="chat-list-time">{activity}</span>
        <span className="chat-list-preview">
          <PreviewText text={preview} size={16} />
        </span>
        {inCall > 0 && <span className="chat-live-call">{`${inCall} نفر در تماس`}</span>}
        {muted && (
          <span className="chat-muted-mark" role="img" aria-label="اعلان‌های مکالمه بی‌صدا است" title="اعلان‌های مکالمه بی‌صدا است">
            <BellOff size={14} aria-hidden />
          </span>
        )}
        {conversation.unreadCount > 0 && (
          <span className={muted ? 'chat-unread chat-unread-muted' : 'chat-unread'} aria-label={`${persianNumber(conversation.unreadCount)} پیام خوانده‌نشده`}>
            {unreadBadge(conversation.unreadCount)}
          </span>
        )}
      </Link>
      {conversation.membership && <ConversationMenu conversation={conversation} title={name} />}
    </li>
  );
});

/**
 * The chat sidebar: folders, search over conversations and people, the saved-messages entry
 * and each conversation's menu.
 */
export function ConversationList({ selectedId }: { selectedId: string | null }) {
  const chat = useChatSocket();
  const { userId, ui, client } = chat;
  const navigate = useNavigate();
  const { data, isPending } = useQuery(conversationsQuery());
  const directory = useUserDirectory();
  const folder = useChatUiValue(ui, (state) => state.sidebarFolder);
  const query = useChatUiValue(ui, (state) => state.sidebarQuery);
  const [creating, setCreating] = useState(false);
  const presence = useChatUiValue(ui, (state) => state.presence);
  const busy = useBusyUserIds();
  // A direct peer's dot: red while in a call, green while online.
  const peerPresence = (conversation: Conversation): PresenceMark => {
    const peerId = conversation.type === 'direct' ? conversation.peer?.id : undefined;
    if (!peerId) return null;
    if (busy.has(peerId)) return 'busy';
    const status = presence.get(peerId);
    return status === 'online' || status === 'away' ? 'online' : null;
  };
  const inCall = useLiveCallCounts();
  const conversations = useMemo(() => flattenConversations(data), [data]);
  const shown = useMemo(
    () => sidebarConversations(conversations, { folder, query, userId, directory }),
    [conversations, folder, query, userId, directory],
  );
  const people = useMemo(
    () => searchPeople({ users: directory.values(), query, currentUserId: userId, conversations: shown }),
    [directory, query, userId, shown],
  );
  const now = new Date();
  const [, redraw] = useState(0);
  const muteEnds = nextMuteExpiry(conversations, now.getTime());
  useEffect(() => {
    if (muteEnds === null) return;
    // A mute runs out on its own: the list draws again when it does (checking at least hourly,
    // which also keeps far-off ends within the timer's range).
    const timer = setTimeout(() => redraw((n) => n + 1), Math.min(Math.max(0, muteEnds - Date.now()) + 50, 3_600_000));
    return () => clearTimeout(timer);
  }, [muteEnds]);

  const openSaved = async () => {
    const id = await openSavedConversation({ client, toasts: toast });
    if (id) navigate(`/panel/chat/${id}`);
  };
  // Rows are drawn again only when what they show changed; their one callback stays the same.
  const openSavedRef = useRef(openSaved);
  openSavedRef.current = openSaved;
  const openSavedLater = useCallback(() => void openSavedRef.current(), []);
  const openPerson = async (personId: string) => {
    ui.setSidebar(folder, '');
    if (personId === userId) return void openSaved();
    try {
      const user = directory.get(personId);
      const conversation = await createDirectConversation(client, personId, user && { id: personId, fullName: user.fullName, avatarUrl: user.avatarUrl });
      navigate(`/panel/chat/${conversation.id}`);
    } catch {
      toast.error('فرستادن انجام نشد');
    }
  };

  return (
    <div className="chat-sidebar-inner">
      <div className="chat-sidebar-top">
        <input
          type="search"
          className="chat-search-input"
          aria-label="جستجوی گفتگو"
          placeholder="جستجو..."
          value={query}
          onChange={(event) => ui.setSidebar(folder, event.target.value)}
        />
        <button type="button" className="btn icon-btn" aria-label="مکالمه جدید" title="مکالمه جدید" onClick={() => setCreating(true)}>
          <SquarePen size={18} aria-hidden />
        </button>
      </div>
      <div role="tablist" aria-label="پوشه‌ها" className="chat-folders">
        {FOLDERS.map((item) => (
          <button
            key={item.id}
            type="button"
            role="tab"
            aria-selected={folder === item.id}
            onClick={() => ui.setSidebar(item.id, query)}
          >
            {item.label}
          </button>
        ))}
      </div>
      {isPending ? (
        <p className="chat-muted">در حال بارگذاری...</p>
      ) : (
        <nav aria-label="گفتگوها" className="chat-list">
          {shown.length === 0 && <p className="chat-muted">مکالمه‌ای یافت نشد</p>}
          <ul>
            {shown.map((conversation) => {
              const muted = isMuted(conversation, now.getTime());
              return (
                <ConversationRow
                  key={conversation.id}
                  conversation={conversation}
                  userId={userId}
                  directory={directory}
                  presence={peerPresence(conversation)}
                  selected={conversation.id === selectedId}
                  activity={activityLabel(conversation, now)}
                  inCall={inCall.get(conversation.id) ?? 0}
                  muted={muted}
                  onOpenSaved={openSavedLater}
                />
              );
            })}
          </ul>
          {query.trim() !== '' && (
            <section aria-label="افراد" className="chat-people">
              <h3>افراد</h3>
              {people.length === 0 ? (
                <p className="chat-muted">کاربری یافت نشد</p>
              ) : (
                <ul>
                  {people.map((person) => (
                    <li key={person.id}>
                      <button type="button" className="chat-person" onClick={() => void openPerson(person.id)}>
                        <span>{person.fullName}</span>
                        <span className="chat-muted">{person.isSelf ? 'پیام‌های ذخیره‌شده' : 'شروع گفتگو'}</span>
                      </button>
                    </li>
                  ))}
                </ul>
              )}
            </section>
          )}
        </nav>
      )}
      <NewConversationDialog open={creating} onOpenChange={setCreating} />
    </div>
  );
}
