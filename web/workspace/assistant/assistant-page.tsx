import { Bot, Send, Square } from 'lucide-react';
import { useEffect, useRef, type KeyboardEvent } from 'react';
import { useNavigate, useParams } from 'react-router-dom';
import { PRESETS, TYPE_LABELS } from './presets';
import { assistantStore, type AssistantRequest } from './store';
import { useAssistant } from './use-assistant';
import './assistant.css';

/** The assistant placeholder: a session's requests, each answered locally with a fixed notice. */
export function AssistantPage() {
  const { sessionId = null } = useParams();
  const state = useAssistant();
  const navigate = useNavigate();
  useEffect(() => {
    assistantStore.activate(sessionId);
  }, [sessionId]);
  const session = state.sessions.find((candidate) => candidate.id === state.activeId) ?? null;
  const requests = state.requests.filter((request) => request.sessionId === session?.id);
  const open = requests.some((request) => request.status === 'pending' || request.status === 'running');
  const endRef = useRef<HTMLDivElement>(null);
  useEffect(() => {
    // Newer browsers answer scrollIntoView with a promise, which must not become the effect's cleanup.
    void endRef.current?.scrollIntoView?.({ block: 'end' });
  }, [requests.length, requests.at(-1)?.status]);

  if (!session) {
    return (
      <section className="assistant-page assistant-empty" aria-label="دستیار">
        <Bot aria-hidden size={40} />
        <h1>نشستی انتخاب نشده</h1>
        <p>از سایدبار یک نشست باز کنید یا نشست جدید بسازید.</p>
        <button type="button" className="btn btn-primary" onClick={() => navigate(`/panel/assistant/${assistantStore.newSession()}`)}>
          نشست جدید
        </button>
      </section>
    );
  }

  const onKeyDown = (event: KeyboardEvent<HTMLTextAreaElement>) => {
    if (event.key !== 'Enter' || event.shiftKey || event.nativeEvent.isComposing) return;
    event.preventDefault();
    assistantStore.submit();
  };
  return (
    <section className="assistant-page" aria-label="دستیار">
      <header className="assistant-head">
        <h1>{session.title}</h1>
      </header>
      <div className="assistant-thread" role="log" aria-label="درخواست‌ها">
        {requests.length === 0 ? (
          <div className="assistant-welcome">
            <h2>چطور کمکتان کنم؟</h2>
            <p>درخواست را بنویسید یا از پیشنهادهای زیر شروع کنید.</p>
            <ul className="assistant-presets">
              {PRESETS.map((preset) => (
                <li key={preset.type}>
                  <button
                    type="button"
                    onClick={() => {
                      assistantStore.setType(preset.type);
                      assistantStore.setInput(preset.sample);
                    }}
                  >
                    <strong>{preset.title}</strong>
                    <span>{preset.description}</span>
                  </button>
                </li>
              ))}
            </ul>
          </div>
        ) : (
          requests.map((request) => <RequestView key={request.id} request={request} />)
        )}
        <div ref={endRef} />
      </div>
      <div className="assistant-compose">
        <div className="assistant-types" role="radiogroup" aria-label="نوع درخواست">
          {PRESETS.map((preset) => (
            <button key={preset.type} type="button" role="radio" aria-checked={state.type === preset.type} onClick={() => assistantStore.setType(preset.type)}>
              {preset.title}
            </button>
          ))}
        </div>
        <div className="assistant-input">
          <textarea
            value={state.input}
            rows={2}
            placeholder="درخواست را بنویسید…"
            aria-label="درخواست را بنویسید…"
            onChange={(event) => assistantStore.setInput(event.target.value)}
            onKeyDown={onKeyDown}
          />
          {open ? (
            <button type="button" className="btn" onClick={() => assistantStore.stop(session.id)}>
              <Square aria-hidden size={16} /> توقف
            </button>
          ) : (
            <button type="button" className="btn btn-primary" aria-label="ارسال" disabled={state.input.trim() === ''} onClick={() => assistantStore.submit()}>
              <Send aria-hidden size={16} />
            </button>
          )}
        </div>
      </div>
    </section>
  );
}

function RequestView({ request }: { request: AssistantRequest }) {
  return (
    <article className="assistant-request" aria-label={`درخواست ${TYPE_LABELS[request.type]}`}>
      <div className="assistant-prompt">
        <span className="assistant-type">{TYPE_LABELS[request.type]}</span>
        <p>{request.prompt}</p>
      </div>
      {request.status === 'running' || request.status === 'pending' ? (
        <p className="assistant-status" role="status">
          <span className="assistant-dots" aria-hidden>
            <span />
            <span />
            <span />
          </span>
          {request.status === 'running' ? 'در حال آماده‌سازی پاسخ…' : 'در صف…'}
        </p>
      ) : (
        <p className={`assistant-reply ${request.status}`}>{request.reply}</p>
      )}
    </article>
  );
}

export const Component = AssistantPage;
