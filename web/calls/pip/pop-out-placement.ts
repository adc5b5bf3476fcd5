import { z } from 'zod';
import { invokeHost } from '../../core/host/host-bridge';

const monitorSchema = z.object({
  scaleFactor: z.number().positive(),
  workArea: z.object({ x: z.number(), y: z.number(), width: z.number(), height: z.number() }),
});
const sizeSchema = z.object({ width: z.number(), height: z.number() });

/** The pop-out's physical position: the bottom-left corner of the monitor's work area, 16 scaled pixels in. */
export function popOutPosition(monitor: z.infer<typeof monitorSchema>, outerHeight: number): { x: number; y: number } {
  const margin = Math.round(16 * monitor.scaleFactor);
  const area = monitor.workArea;
  return { x: area.x + margin, y: area.y + area.height - outerHeight - margin };
}

const shell = (name: string, args: Record<string, unknown> = {}) => invokeHost(`shell:${name}`, args, z.unknown()).catch(() => undefined);

/** Places the page's own window and shows it on top; each step's failure is ignored. */
export async function placeAndShowPopOut(): Promise<void> {
  try {
    const monitor = await invokeHost('shell:window.current_monitor', {}, monitorSchema);
    const outer = await invokeHost('shell:window.outer_size', {}, sizeSchema);
    const at = popOutPosition(monitor, outer.height);
    // The window shell takes logical positions.
    await shell('window.set_position', { x: at.x / monitor.scaleFactor, y: at.y / monitor.scaleFactor });
  } catch {
    // Placement failed: the window shows where it is.
  }
  await shell('window.show');
  await shell('window.set_always_on_top', { alwaysOnTop: true });
}

export async function hideOwnWindow(): Promise<void> {
  await shell('window.hide');
}
