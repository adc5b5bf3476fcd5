import { MessageSquarePlus } from 'lucide-react';
import { useNavigate } from 'react-router-dom';
import { assistantStore } from './store';
import { useAssistant } from './use-assistant';
import './assistant.css';

/** The assistant's sidebar: its sessions, newest first, and a new one. */
export function AssistantSidebar() {
  const { sessions, activeId } = useAssistant();
  const navigate = useNavigate();
  const open = (id: string) => {
    assistantStore.activate(id);
    navigate(`/panel/assistant/${encodeURIComponent(id)}`);
  };
  return (
    <nav className="assistant-sidebar" aria-label="نشست‌ها">
      <header>
        <h2>نشست‌ها</h2>
        <button type="button" className="btn" onClick={() => open(assistantStore.newSession())}>
          <MessageSquarePlus aria-hidden size={16} /> نشست جدید
        </button>
      </header>
      {sessions.length === 0 ? (
        <p className="assistant-muted">نشستی نیست</p>
      ) : (
        <ul>
          {sessions.map((session) => (
            <li key={session.id}>
              <button type="button" className={session.id === activeId ? 'active' : undefined} aria-current={session.id === activeId ? 'page' : undefined} onClick={() => open(session.id)}>
                {session.title}
              </button>
            </li>
          ))}
        </ul>
      )}
    </nav>
  );
}

export default AssistantSidebar;
