import type { PopupPosition } from '../engine/desktop-settings';
import { sendIpc, WINDOW_LABELS } from '../ipc/channels';
import type { ServiceToRendererMessage } from '../ipc/ipc-messages';
import { invokeShell } from '../ipc/window-shell';

/** `reused`: the window was already there, so its page is the one loaded before. */
export type ToastWindowCreation = 'created' | 'reused';

export interface ToastRenderer {
  create(position: PopupPosition, theme: 'dark' | 'light'): Promise<ToastWindowCreation>;
  send(message: ServiceToRendererMessage): Promise<void>;
  destroy(): Promise<void>;
}

/**
 * The toast window through the window shell. The shell cannot close a window, so an existing
 * one is hidden and reused instead of being made anew.
 */
export function createToastRenderer(): ToastRenderer {
  let exists = false;
  return {
    async create(position, theme) {
      const query = new URLSearchParams({ position, theme }).toString();
      try {
        await invokeShell('webview.create_webview_window', {
          label: WINDOW_LABELS.toast,
          url: `notification.html?${query}`,
          title: 'BraxoDesk',
          width: 400,
          height: 160,
          x: 0,
          y: 0,
          decorations: false,
          transparent: true,
          shadow: false,
          alwaysOnTop: true,
          visibleOnAllWorkspaces: true,
          skipTaskbar: true,
          resizable: false,
          maximizable: false,
          minimizable: false,
          focus: false,
          visible: false,
        });
      } catch (error) {
        if (!String(error).includes('already exists')) throw error;
        exists = true;
        return 'reused';
      }
      exists = true;
      return 'created';
    },
    async send(message) {
      if (!exists) throw new Error('Toast renderer window is unavailable');
      await sendIpc('serviceToRenderer', message);
    },
    async destroy() {
      if (!exists) return;
      await invokeShell('window.hide', { label: WINDOW_LABELS.toast }).catch(() => undefined);
    },
  };
}
