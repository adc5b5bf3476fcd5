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
 * The toast window through the window shell. `destroy` closes it for good, so the next `create`
 * loads a fresh page (a page that broke is replaced, not reused); a window left by an earlier
 * service page is reused. A refused or failed shell call is logged and rejects: the presenter
 * counts it as a failed attempt.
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
      try {
        await invokeShell('window.close', { label: WINDOW_LABELS.toast });
      } catch (error) {
        console.error('Close toast window error:', error);
        throw error;
      }
      exists = false;
    },
  };
}
