import { z } from 'zod';
import { invokeHost } from './host-bridge';

/**
 * The window shell's built-in commands the workspace window uses. Argument objects follow the
 * shell's own naming, under the `shell:` prefix: `shell:event.emit_to` {target, event, payload};
 * `shell:opener.open_url` {url}.
 */
export async function emitToWindow(target: string, event: string, payload: unknown): Promise<void> {
  await invokeHost('shell:event.emit_to', { target, event, payload }, z.unknown());
}

export async function openUrlWithSystem(url: string): Promise<void> {
  await invokeHost('shell:opener.open_url', { url }, z.unknown());
}

/** Shows, un-minimizes and focuses the calling window. */
export async function bringWindowForward(): Promise<void> {
  await invokeHost('shell:window.show', {}, z.unknown());
  await invokeHost('shell:window.unminimize', {}, z.unknown());
  await invokeHost('shell:window.set_focus', {}, z.unknown());
}

export async function isLaunchAtLoginEnabled(): Promise<boolean> {
  return invokeHost('shell:autostart.is_enabled', {}, z.boolean());
}

export async function setLaunchAtLogin(enabled: boolean): Promise<void> {
  await invokeHost(enabled ? 'shell:autostart.enable' : 'shell:autostart.disable', {}, z.unknown());
}
