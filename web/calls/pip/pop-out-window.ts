import { z } from 'zod';
import { getHostBridge, invokeHost } from '../../core/host/host-bridge';
import { PIP_READY_EVENT, PIP_WINDOW_LABEL } from './protocol';
import type { MainWindowFlags } from './relay-controller';

export const READY_TIMEOUT_MS = 8000;

const shell = (name: string, args: Record<string, unknown> = {}) => invokeHost(`shell:${name}`, args, z.unknown());

/** The pop-out window's parameters when the main window creates it. */
export const POP_OUT_WINDOW = {
  label: PIP_WINDOW_LABEL,
  url: 'call-mini.html',
  title: 'BraxoDesk',
  width: 300,
  height: 260,
  minWidth: 288,
  minHeight: 224,
  resizable: true,
  maximizable: false,
  minimizable: false,
  x: 0,
  y: 0,
  decorations: false,
  transparent: true,
  backgroundColor: [0, 0, 0, 0],
  shadow: false,
  alwaysOnTop: true,
  skipTaskbar: true,
  focus: false,
  visible: false,
  backgroundThrottling: 'disabled',
} as const;

export interface PopOutWindowDeps {
  exists(): Promise<boolean>;
  create(): Promise<void>;
  /** Listens once for the ready event; returns the unlisten function. */
  onceReady(handler: () => void): () => void;
  setTimeout(run: () => void, ms: number): () => void;
}

/**
 * Ensures the pop-out window exists and has reported ready. Callers share one pending attempt;
 * a failed attempt is forgotten so the next call tries again.
 */
export function popOutEnsurer(deps: PopOutWindowDeps): () => Promise<boolean> {
  let pending: Promise<boolean> | null = null;
  const attempt = async (): Promise<boolean> => {
    if (await deps.exists()) return true;
    let stopListening = () => {};
    let cancelTimer = () => {};
    const ready = new Promise<boolean>((resolve) => {
      stopListening = deps.onceReady(() => resolve(true));
      cancelTimer = deps.setTimeout(() => resolve(false), READY_TIMEOUT_MS);
    });
    try {
      await deps.create();
      return await ready;
    } finally {
      stopListening();
      cancelTimer();
    }
  };
  return () => {
    pending ??= attempt()
      .catch(() => false)
      .then((ok) => {
        if (!ok) pending = null;
        return ok;
      });
    return pending;
  };
}

/** The pop-out window through the desktop host's window shell. */
export const hostPopOutDeps: PopOutWindowDeps = {
  exists: async () => {
    const labels = await invokeHost('shell:window.list_windows', {}, z.array(z.string()));
    return labels.includes(PIP_WINDOW_LABEL);
  },
  create: async () => void (await shell('webview.create_webview_window', { ...POP_OUT_WINDOW, backgroundColor: [...POP_OUT_WINDOW.backgroundColor] })),
  onceReady(handler) {
    const bridge = getHostBridge();
    if (!bridge) return () => {};
    let done = false;
    const stop = bridge.listen(PIP_READY_EVENT, () => {
      if (done) return;
      done = true;
      stop();
      handler();
    });
    return () => {
      done = true;
      stop();
    };
  },
  setTimeout(run, ms) {
    const timer = setTimeout(run, ms);
    return () => clearTimeout(timer);
  },
};

export async function hidePopOut(): Promise<void> {
  await shell('window.hide', { label: PIP_WINDOW_LABEL }).catch(() => undefined);
}

export async function readMainFlags(): Promise<MainWindowFlags> {
  const flag = (name: string) => invokeHost(`shell:window.${name}`, { label: 'main' }, z.boolean());
  const [visible, minimized, focused] = await Promise.all([flag('is_visible'), flag('is_minimized'), flag('is_focused')]);
  return { visible, minimized, focused };
}

/** Shows, un-minimises and focuses the main window; failures are ignored. */
export async function bringMainForward(): Promise<void> {
  for (const name of ['window.show', 'window.unminimize', 'window.set_focus']) await shell(name, { label: 'main' }).catch(() => undefined);
}
