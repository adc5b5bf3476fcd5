import { useLocation } from 'react-router-dom';
import { ConversationList } from './conversation-list';
import './chat.css';
import '../tools/tools.css';

/** The conversation a panel path has open, if any. */
export function openConversationId(pathname: string): string | null {
  const match = /^\/panel\/chat\/([^/]+)$/.exec(pathname);
  return match ? decodeURIComponent(match[1]!) : null;
}

/** Chat's content of the panel sidebar: folders, search, people and the conversation list. */
export default function ChatSidebar() {
  const { pathname } = useLocation();
  return <ConversationList selectedId={openConversationId(pathname)} />;
}
