import { z } from 'zod';
import { getHostBridge, invokeHost } from '../../core/host/host-bridge';

/** The window shell's built-in commands are reached under the "shell:" prefix. */
export function invokeShell(name: string, args: Record<string, unknown> = {}): Promise<unknown> {
  return invokeHost(`shell:${name}`, args, z.unknown());
}

export function emitTo(target: string, event: string, payload: unknown): Promise<unknown> {
  return invokeShell('event.emit_to', { target, event, payload });
}

/** Raw listening; every caller parses what arrives itself. */
export function listenRaw(event: string, handler: (payload: unknown) => void): () => void {
  const bridge = getHostBridge();
  if (!bridge) throw new Error('Host bridge unavailable');
  return bridge.listen(event, handler);
}
