import type { NetworkState } from './network-state';

export type ReconnectHook = () => Promise<void>;

/**
 * When the indicator turns `online`, first replay the user's outbox, then let the chat model
 * fetch what it missed. Returns the stop function.
 */
export function watchReconnect(
  network: NetworkState,
  options: { userId: () => string | null; drain: (userId: string) => Promise<void>; hook: () => ReconnectHook | null },
): () => void {
  return network.subscribe((indicator) => {
    if (indicator !== 'online') return;
    const userId = options.userId();
    if (!userId) return;
    void (async () => {
      await options.drain(userId);
      await options.hook()?.();
    })().catch((error: unknown) => console.error('Reconnect catch-up error:', error));
  });
}
