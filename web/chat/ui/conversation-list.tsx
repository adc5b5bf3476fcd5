import { useQuery } from '@tanstack/react-query';
import { Link } from 'react-router-dom';
import { useUserDirectory } from '../../core/people/use-user-directory';
import { useChatSocket } from '../chat-context';
import { conversationDisplayName, conversationTypeLabel, messagePreview } from '../presentation';
import { conversationsQuery, flattenConversations } from '../queries';

/** The person's conversations, latest first, each with its preview and unread count. */
export function ConversationList({ selectedId }: { selectedId: string | null }) {
  const { userId } = useChatSocket();
  const { data, isPending } = useQuery(conversationsQuery());
  const directory = useUserDirectory();
  const conversations = flattenConversations(data);
  if (isPending) return <p className="chat-muted">در حال بارگذاری…</p>;
  return (
    <nav aria-label="گفتگوها" className="chat-list">
      <ul>
        {conversations.map((conversation) => {
          const name = conversationDisplayName(conversation, userId, undefined, directory);
          return (
            <li key={conversation.id}>
              <Link
                to={`/panel/chat/${conversation.id}`}
                aria-current={conversation.id === selectedId ? 'page' : undefined}
                className="chat-list-item"
              >
                <span className="chat-list-name">{name}</span>
                <span className="chat-list-type">{conversationTypeLabel(conversation.type)}</span>
                <span className="chat-list-preview">{messagePreview(conversation.lastMessage)}</span>
                {conversation.unreadCount > 0 && (
                  <span className="chat-unread" aria-label={`${conversation.unreadCount} پیام خواندهنشده`}>
                    {conversation.unreadCount}
                  </span>
                )}
              </Link>
            </li>
          );
        })}
      </ul>
    </nav>
  );
}
