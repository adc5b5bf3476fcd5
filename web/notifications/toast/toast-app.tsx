import { useCallback, useEffect, useLayoutEffect, useRef, useState } from 'react';
import { popupPositionSchema, type PopupPosition } from '../engine/desktop-settings';
import { listenIpc, sendIpc } from '../ipc/channels';
import type { ActionType } from '../ipc/notification-model';
import { applyMessage, EMPTY, type ToastState } from './toast-state';
import { RingCard, ToastCard } from './toast-card';
import { fitWindow } from './toast-window';

export function applyTheme(theme: string | null): void {
  document.documentElement.classList.toggle('dark', theme === 'dark');
}

const send = (message: Parameters<typeof sendIpc<'rendererToService'>>[1]) =>
  sendIpc('rendererToService', message).catch(() => undefined);

/** The toast window's page: the ring and up to three toasts, sized to fit. */
export function ToastApp({ position }: { position: PopupPosition }) {
  const [state, setState] = useState<ToastState>(EMPTY);
  const content = useRef<HTMLDivElement>(null);

  useEffect(() => {
    let unlisten: () => void = () => {};
    try {
      unlisten = listenIpc(
        'serviceToRenderer',
        (message) => {
          if (message.type === 'theme') applyTheme(message.theme);
          setState((current) => applyMessage(current, message));
        },
        () => void send({ version: 1, type: 'error', code: 'unsupported-model' }),
      );
    } catch {
      void send({ version: 1, type: 'error', code: 'render-failed' });
      return;
    }
    void send({ version: 1, type: 'ready' });
    return unlisten;
  }, []);

  useLayoutEffect(() => {
    const element = content.current;
    if (!element) return;
    const fit = () => void fitWindow(element.getBoundingClientRect().height, position);
    fit();
    if (typeof ResizeObserver === 'undefined') return;
    const observer = new ResizeObserver(fit);
    observer.observe(element);
    return () => observer.disconnect();
  }, [position, state]);

  const close = useCallback((id: string) => {
    setState((current) => applyMessage(current, { version: 1, type: 'dismiss', presentationId: id }));
    void send({ version: 1, type: 'dismiss', presentationId: id });
  }, []);
  const act = (id: string) => (type: ActionType) => void send({ version: 1, type: 'action', presentationId: id, action: type });

  const empty = !state.ring && state.toasts.length === 0;
  return (
    <div ref={content} className="toast-stack" dir="rtl">
      {!empty && state.toasts.length >= 2 && (
        <button type="button" className="pill" onClick={() => state.toasts.forEach((toast) => close(toast.id))}>
          پنهان کردن همه اعلان‌ها
        </button>
      )}
      {state.ring && <RingCard key={state.ring.id} model={state.ring.model} onAction={act(state.ring.id)} onClose={() => close(state.ring!.id)} />}
      {state.toasts.map((toast) => (
        <ToastCard key={toast.id} model={toast.model} onAction={act(toast.id)} onClose={() => close(toast.id)} />
      ))}
    </div>
  );
}

export function readPosition(search: string): PopupPosition {
  const parsed = popupPositionSchema.safeParse(new URLSearchParams(search).get('position'));
  return parsed.success ? parsed.data : 'bottom-right';
}
