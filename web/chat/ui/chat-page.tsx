import { useState } from 'react';
import { useParams } from 'react-router-dom';
import { ModuleEmptyState } from '../../core/shell/modules/module-empty-state';
import { ChatProviders, useOptionalChat } from '../chat-context';
import { ConversationView } from './conversation-view';
import { withOpened } from './recent-conversations';
import './chat.css';
import '../tools/tools.css';

function ChatScreens() {
  const { conversationId } = useParams();
  const [recent, setRecent] = useState<readonly string[]>([]);
  const kept = withOpened(recent, conversationId ?? null);
  if (kept !== recent) setRecent(kept);
  return (
    <div className="chat-page" dir="rtl">
      <main className="chat-main">
        {kept.map((id) => (
          <div key={id} className="chat-kept" data-active={id === conversationId} inert={id === conversationId ? undefined : true}>
            <ConversationView conversationId={id} active={id === conversationId} />
          </div>
        ))}
        {!conversationId && (
          <ModuleEmptyState title="گفتگویی را انتخاب کنید" text="از لیست کناری یک مکالمه را انتخاب کنید تا پیام‌ها نمایش داده شوند" />
        )}
      </main>
    </div>
  );
}

/** The chat route: the open conversation (the conversation list is chat's panel sidebar). */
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
