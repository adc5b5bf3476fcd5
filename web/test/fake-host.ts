import type { HostBridge } from '../core/host/host-bridge';

export interface HostCall {
  command: string;
  args: Record<string, unknown>;
}

type Handler = (args: Record<string, unknown>) => unknown;

/**
 * Installs a desktop host on the window that answers commands from the given handlers, records
 * every call, and can deliver host events to the page's listeners.
 */
export function installFakeHost(handlers: Record<string, Handler> = {}) {
  const calls: HostCall[] = [];
  const listeners = new Map<string, Set<(payload: unknown) => void>>();
  const bridge: HostBridge = {
    invoke: async (command, args = {}) => {
      calls.push({ command, args });
      const handler = handlers[command];
      if (!handler) return null;
      return handler(args);
    },
    listen: (event, handler) => {
      const set = listeners.get(event) ?? new Set();
      set.add(handler);
      listeners.set(event, set);
      return () => set.delete(handler);
    },
  };
  window.braxoHost = bridge;
  return {
    calls,
    handlers,
    commands: () => calls.map((call) => call.command),
    emit(event: string, payload: unknown) {
      for (const handler of listeners.get(event) ?? []) handler(payload);
    },
    uninstall() {
      delete window.braxoHost;
    },
  };
}
