import { v7 as uuidv7 } from 'uuid';

export type RequestType = 'chat' | 'messages' | 'calendar' | 'sticky-note' | 'whiteboard' | 'files';
export type RequestStatus = 'pending' | 'running' | 'completed' | 'cancelled';

export interface AssistantSession {
  id: string;
  title: string;
  createdAt: number;
  updatedAt: number;
}

export interface AssistantRequest {
  id: string;
  sessionId: string;
  type: RequestType;
  prompt: string;
  status: RequestStatus;
  createdAt: number;
  reply?: string;
}

export interface AssistantState {
  /** Newest `updatedAt` first. */
  sessions: AssistantSession[];
  activeId: string | null;
  requests: AssistantRequest[];
  type: RequestType;
  input: string;
}

export const NEW_SESSION_TITLE = 'نشست جدید';
export const BLANK_PROMPT = '(بدون توضیح)';
export const REPLY_TEXT =
  'ماژول دستیار در حال توسعه است و به‌زودی به BraxoDesk اضافه می‌شود. سخت در تلاشیم تا در اولین فرصت این ماژول قابل استفاده شود.';
export const CANCELLED_TEXT = 'این درخواست لغو شد.';
const TITLE_LENGTH = 48;
const ANSWER_DELAY_MS = 5000;
const ANSWER_JITTER_MS = 1000;

export interface AssistantDeps {
  now(): number;
  random(): number;
  newId(): string;
  setTimer(run: () => void, ms: number): unknown;
  clearTimer(handle: unknown): void;
}

const REAL_DEPS: AssistantDeps = {
  now: () => Date.now(),
  random: () => Math.random(),
  newId: () => uuidv7(),
  setTimer: (run, ms) => setTimeout(run, ms),
  clearTimer: (handle) => clearTimeout(handle as ReturnType<typeof setTimeout>),
};

const isOpen = (request: AssistantRequest) => request.status === 'pending' || request.status === 'running';
const byNewest = (a: AssistantSession, b: AssistantSession) => b.updatedAt - a.updatedAt;

/**
 * The assistant's sessions and requests, in memory for the page's lifetime. One request runs at
 * a time: the oldest pending one, answered after 5–6 s with the fixed notice. Stopping a session
 * cancels its open requests and their timer; an answer due for a request that is no longer
 * running is dropped, so a cancelled request never turns completed.
 */
export function createAssistantStore(deps: AssistantDeps = REAL_DEPS) {
  let state: AssistantState = { sessions: [], activeId: null, requests: [], type: 'messages', input: '' };
  const listeners = new Set<() => void>();
  let running: { requestId: string; timer: unknown } | null = null;

  const set = (next: Partial<AssistantState>) => {
    state = { ...state, ...next };
    for (const listener of listeners) listener();
  };

  const updateRequest = (id: string, change: Partial<AssistantRequest>) =>
    state.requests.map((request) => (request.id === id ? { ...request, ...change } : request));

  const answer = (requestId: string) => {
    if (running?.requestId === requestId) running = null;
    const request = state.requests.find((candidate) => candidate.id === requestId);
    if (request?.status !== 'running') return pump();
    set({ requests: updateRequest(requestId, { status: 'completed', reply: REPLY_TEXT }) });
    pump();
  };

  function pump(): void {
    if (running || state.requests.some((request) => request.status === 'running')) return;
    const next = state.requests.find((request) => request.status === 'pending');
    if (!next) return;
    const delay = ANSWER_DELAY_MS + Math.floor(deps.random() * ANSWER_JITTER_MS);
    running = { requestId: next.id, timer: deps.setTimer(() => answer(next.id), delay) };
    set({ requests: updateRequest(next.id, { status: 'running' }) });
  }

  return {
    getState: () => state,
    subscribe(listener: () => void): () => void {
      listeners.add(listener);
      return () => listeners.delete(listener);
    },

    /** A new session, first and active, with a clear input; its ID for the address. */
    newSession(): string {
      const now = deps.now();
      const session: AssistantSession = { id: deps.newId(), title: NEW_SESSION_TITLE, createdAt: now, updatedAt: now };
      set({ sessions: [session, ...state.sessions], activeId: session.id, input: '', type: 'messages' });
      return session.id;
    },

    /** Makes a known session active; an unknown ID leaves none selected. */
    activate(id: string | null): void {
      const known = id !== null && state.sessions.some((session) => session.id === id);
      if (state.activeId !== (known ? id : null)) set({ activeId: known ? id : null });
    },

    setType: (type: RequestType) => set({ type }),
    setInput: (input: string) => set({ input }),

    /** Whether the active session may take a request now: text written and none of its own open. */
    canSubmit(): boolean {
      const { activeId, input, requests } = state;
      return activeId !== null && input.trim() !== '' && !requests.some((request) => request.sessionId === activeId && isOpen(request));
    },

    submit(): boolean {
      if (!this.canSubmit()) return false;
      const sessionId = state.activeId!;
      const now = deps.now();
      const prompt = state.input.trim() || BLANK_PROMPT;
      const request: AssistantRequest = { id: deps.newId(), sessionId, type: state.type, prompt, status: 'pending', createdAt: now };
      const sessions = state.sessions
        .map((session) => {
          if (session.id !== sessionId) return session;
          const title = session.title === NEW_SESSION_TITLE ? prompt.replace(/\s+/g, ' ').trim().slice(0, TITLE_LENGTH) : session.title;
          return { ...session, title, updatedAt: now };
        })
        .sort(byNewest);
      set({ requests: [...state.requests, request], sessions, input: '' });
      pump();
      return true;
    },

    /** Cancels every pending or running request of a session. */
    stop(sessionId: string): void {
      const open = state.requests.filter((request) => request.sessionId === sessionId && isOpen(request));
      if (open.length === 0) return;
      if (running && open.some((request) => request.id === running!.requestId)) {
        deps.clearTimer(running.timer);
        running = null;
      }
      const cancelled = new Set(open.map((request) => request.id));
      set({
        requests: state.requests.map((request) => (cancelled.has(request.id) ? { ...request, status: 'cancelled', reply: CANCELLED_TEXT } : request)),
      });
      pump();
    },
  };
}

export type AssistantStore = ReturnType<typeof createAssistantStore>;

/** The window's assistant: the page and the sidebar share it while the window lives. */
export const assistantStore = createAssistantStore();
