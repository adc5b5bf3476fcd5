import { useParams } from 'react-router-dom';
import { ModuleEmptyState } from './module-empty-state';

export function ChatPage() {
  const { conversationId } = useParams();
  if (!conversationId) {
    return <ModuleEmptyState title="گفتگویی را انتخاب کنید" text="از لیست کناری یک مکالمه را انتخاب کنید تا پیامها نمایش داده شوند" />;
  }
  return <ModuleEmptyState title="گفتگو" />;
}

export const Component = ChatPage;
