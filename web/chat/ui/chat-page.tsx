import { useParams } from 'react-router-dom';
import { ModuleEmptyState } from '../../core/shell/modules/module-empty-state';
import { ChatProviders, useOptionalChat } from '../chat-context';
import { ConversationList } from './conversation-list';
import { ConversationView } from './conversation-view';
import './chat.css';

function ChatScreens() {
  const { conversationId } = useParams();
  return (
    <div className="chat-page" dir="rtl">
      <aside className="chat-sidebar">
        <ConversationList selectedId={conversationId ?? null} />
      </aside>
      <main className="chat-main">
        {conversationId ? (
          <ConversationView key={conversationId} conversationId={conversationId} />
        ) : (
          <ModuleEmptyState title="گفتگویی را انتخاب کنید" text="از لیست کناری یک مکالمه را انتخاب کنید تا پیامها نمایش داده شوند" />
        )}
      </main>
    </div>
  );
}

/** The chat route: conversation list and the open conversation. */
export function ChatPage() {
  // The protected frame may already hold the chat connection; otherwise the page brings its own.
  return useOptionalChat() ? (
    <ChatScreens />
  ) : (
    <ChatProviders>
      <ChatScreens />
    </ChatProviders>
  );
}
