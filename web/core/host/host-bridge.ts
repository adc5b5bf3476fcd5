import type { z } from 'zod';

/** The desktop host as the page sees it: present only inside the desktop application. */
export interface HostBridge {
  invoke(command: string, args?: Record<string, unknown>): Promise<unknown>;
  listen(event: string, handler: (payload: unknown) => void): () => void;
}

declare global {
  interface Window {
    braxoHost?: HostBridge;
  }
}

export function getHostBridge(): HostBridge | null {
  return typeof window !== 'undefined' && window.braxoHost ? window.braxoHost : null;
}

/** The desktop environment is recognised by the host bridge being present on the window. */
export function isDesktopEnvironment(): boolean {
  return getHostBridge() !== null;
}

export class HostUnavailableError extends Error {
  constructor(command: string) {
    super(`Host command ${command} called outside the desktop application`);
  }
}

/** Calls a host command and checks its answer; a rejection carries the host's error string. */
export async function invokeHost<T>(
  command: string,
  args: Record<string, unknown>,
  answer: z.ZodType<T>,
): Promise<T> {
  const bridge = getHostBridge();
  if (!bridge) throw new HostUnavailableError(command);
  const result = await bridge.invoke(command, args);
  return answer.parse(result);
}

/** Listens to a host event, handing on only payloads the schema accepts. */
export function listenHost<T>(event: string, payload: z.ZodType<T>, handler: (value: T) => void): () => void {
  const bridge = getHostBridge();
  if (!bridge) return () => {};
  return bridge.listen(event, (raw) => {
    const parsed = payload.safeParse(raw);
    if (parsed.success) handler(parsed.data);
    else console.warn(`Host event error: dropped malformed ${event} payload`);
  });
}
