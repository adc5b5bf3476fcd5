import { invokeHost } from '../../core/host/host-bridge';
import { z } from 'zod';

/** The text on the window's overlay icon: the count, or "99+" above 99; nothing at 0. */
export function overlayLabel(count: number): string {
  if (count <= 0) return '';
  return count > 99 ? '99+' : String(count);
}

/** The font size that fits the label in the 32-pixel disc. */
export function overlayFontPx(label: string): number {
  return label.length <= 1 ? 18 : label.length === 2 ? 14 : 11;
}

const OVERLAY_PX = 32;
const OVERLAY_RED = '#dc2626';

/** The overlay icon, a red disc with the count in white, as PNG in Base64; null where canvas is missing. */
export function drawOverlayIcon(label: string, canvas: HTMLCanvasElement = document.createElement('canvas')): string | null {
  canvas.width = OVERLAY_PX;
  canvas.height = OVERLAY_PX;
  const context = canvas.getContext('2d');
  if (!context) return null;
  context.fillStyle = OVERLAY_RED;
  context.beginPath();
  context.arc(OVERLAY_PX / 2, OVERLAY_PX / 2, OVERLAY_PX / 2, 0, Math.PI * 2);
  context.fill();
  context.fillStyle = '#ffffff';
  context.font = `bold ${overlayFontPx(label)}px system-ui, sans-serif`;
  context.textAlign = 'center';
  context.textBaseline = 'middle';
  context.fillText(label, OVERLAY_PX / 2, OVERLAY_PX / 2 + 1);
  return canvas.toDataURL('image/png').replace(/^data:image\/png;base64,/, '');
}

/** Shows the unread count on the dock and the window's icon, and clears both at 0. */
export async function publishUnreadBadge(count: number, invoke: typeof invokeHost = invokeHost): Promise<void> {
  const label = overlayLabel(count);
  await invoke('shell:window.set_badge_count', { count: count > 0 ? count : null }, z.unknown());
  const png = label ? drawOverlayIcon(label) : null;
  await invoke('shell:window.set_overlay_icon', { icon: png ? { png } : null }, z.unknown());
}
