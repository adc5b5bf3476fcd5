import { z } from 'zod';
import { invokeHost } from '../../core/host/host-bridge';
import type { PopupPosition } from '../engine/desktop-settings';
import { invokeShell } from '../ipc/window-shell';

export const TOAST_WIDTH = 392;
export const TOAST_PADDING = 14;

const monitorSchema = z.object({
  scaleFactor: z.number().positive(),
  workArea: z.object({ x: z.number(), y: z.number(), width: z.number(), height: z.number() }),
});
export type Monitor = z.infer<typeof monitorSchema>;

/** Physical size and place of the toast window for a content height, in the monitor's work area. */
export function toastGeometry(contentHeight: number, monitor: Monitor, position: PopupPosition) {
  const scale = monitor.scaleFactor;
  const width = Math.round(TOAST_WIDTH * scale);
  const height = Math.ceil((contentHeight + 2 * TOAST_PADDING) * scale);
  const area = monitor.workArea;
  const x = position === 'bottom-left' ? area.x : area.x + area.width - width;
  const y = position === 'top-right' ? area.y : area.y + area.height - height;
  return { width, height, x, y };
}

let chain: Promise<void> = Promise.resolve();
let latest = 0;

/** Fits the window to its content; resizes run one after another and the latest height wins. */
export function fitWindow(contentHeight: number, position: PopupPosition): Promise<void> {
  latest = contentHeight;
  chain = chain
    .then(async () => {
      const height = latest;
      if (height <= 0) {
        await invokeShell('window.hide');
        return;
      }
      const monitor = await invokeHost('shell:window.current_monitor', {}, monitorSchema);
      const box = toastGeometry(height, monitor, position);
      // The window shell takes logical sizes; physical ones are divided back.
      await invokeShell('window.set_size', { width: box.width / monitor.scaleFactor, height: box.height / monitor.scaleFactor });
      await invokeShell('window.set_position', { x: box.x / monitor.scaleFactor, y: box.y / monitor.scaleFactor });
      await invokeShell('window.show');
      await invokeShell('window.set_always_on_top', { alwaysOnTop: true });
    })
    .catch((error: unknown) => {
      // The next fit starts afresh; the failure is told, not dropped.
      console.error('Fit toast window error:', error);
    });
  return chain;
}
