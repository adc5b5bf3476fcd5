import '../assets/base.css';
import './calls.css';
import { StrictMode, useEffect, useReducer, useState } from 'react';
import { createRoot } from 'react-dom/client';
import { z } from 'zod';
import { invokeHost } from '../core/host/host-bridge';
import { MiniView, type MiniAction } from './pip/mini-view';
import { hideOwnWindow, placeAndShowPopOut } from './pip/pop-out-placement';
import { PopOutStore, STALE_SWEEP_MS } from './pip/pop-out-store';
import { parseToPip, PIP_CHANNEL, PIP_READY_EVENT } from './pip/protocol';
import { StillCanvas } from './pip/still-canvas';

document.documentElement.dataset.page = 'call-mini';

/** The pop-out page: mirrors the main window's call from the relay channel and sends button presses back. */
function PopOutPage() {
  const [, redraw] = useReducer((n: number) => n + 1, 0);
  const [channel] = useState(() => new BroadcastChannel(PIP_CHANNEL));
  const [store] = useState(
    () =>
      new PopOutStore<ImageBitmap>({
        decode: (blob) => createImageBitmap(blob),
        now: () => performance.now(),
        changed: redraw,
        visibilityChanged: (shown) => void (shown ? placeAndShowPopOut() : hideOwnWindow()),
      }),
  );

  useEffect(() => {
    const onMessage = (event: MessageEvent) => {
      const message = parseToPip(event.data);
      if (!message) return;
      if (message.kind === 'state') document.documentElement.classList.toggle('dark', message.theme === 'dark');
      void store.receive(message);
    };
    channel.addEventListener('message', onMessage);
    void invokeHost('shell:event.emit', { event: PIP_READY_EVENT, payload: null }, z.unknown()).catch(() => undefined);
    const sweep = setInterval(() => store.sweep(), STALE_SWEEP_MS);
    return () => {
      clearInterval(sweep);
      channel.removeEventListener('message', onMessage);
    };
  }, [channel, store]);

  useEffect(() => {
    const onUnload = () => store.close();
    window.addEventListener('pagehide', onUnload);
    return () => window.removeEventListener('pagehide', onUnload);
  }, [store]);

  const state = store.state;
  if (!state) return null;
  const send = (action: MiniAction) => {
    try {
      channel.postMessage({ kind: 'action', liveRoomId: state.liveRoomId, ...action });
    } catch {
      // The main window is gone; nothing to do.
    }
  };
  return (
    <MiniView
      state={state}
      onAction={send}
      headerProps={{
        onMouseDown: (event) => {
          // The header drags the window, unless the press starts on a button.
          if (event.button !== 0 || (event.target as Element).closest('button')) return;
          void invokeHost('shell:window.start_dragging', {}, z.unknown()).catch(() => undefined);
        },
      }}
      renderPicture={(key) => {
        const picture = store.picture(key);
        return picture ? <StillCanvas bitmap={picture.still} fit={picture.fit} mirrored={picture.mirrored} /> : null;
      }}
    />
  );
}

const root = document.getElementById('root');
if (root) {
  createRoot(root).render(
    <StrictMode>
      <PopOutPage />
    </StrictMode>,
  );
}
