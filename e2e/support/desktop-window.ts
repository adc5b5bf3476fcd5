import type { BrowserContext, Page } from '@playwright/test';
import type { HostHarness } from './host-harness';

/**
 * Gives pages of a browser context the desktop host bridge (`window.braxoHost`), wired to one
 * shared braxo-host-cli: every invoke goes to the harness under the page's window label, and
 * every host event the harness emits reaches the listeners of the pages with the target label.
 */
export async function bindDesktopHost(context: BrowserContext, host: HostHarness, label = 'main'): Promise<() => void> {
  await context.exposeBinding('__braxoHostInvoke', async (_source, command: string, args: unknown) => {
    try {
      return { ok: await host.invoke(label, command, args ?? {}) };
    } catch (error) {
      return { error: String(error) };
    }
  });
  await context.addInitScript(() => {
    type Listener = (payload: unknown) => void;
    const listeners = new Map<string, Set<Listener>>();
    const call = (window as unknown as { __braxoHostInvoke(command: string, args: unknown): Promise<{ ok?: unknown; error?: string }> })
      .__braxoHostInvoke;
    Object.assign(window, {
      braxoHost: {
        invoke: async (command: string, args?: Record<string, unknown>) => {
          const answer = await call(command, args ?? {});
          if ('error' in answer) throw answer.error;
          return answer.ok;
        },
        listen: (event: string, handler: Listener) => {
          const set = listeners.get(event) ?? new Set<Listener>();
          set.add(handler);
          listeners.set(event, set);
          return () => set.delete(handler);
        },
      },
      __braxoHostDeliver: (event: string, payload: unknown) => {
        for (const handler of listeners.get(event) ?? []) handler(payload);
      },
    });
  });
  return host.onEvent(({ event, target, payload }) => {
    if (target !== label) return;
    for (const page of context.pages()) {
      void page
        .evaluate(([name, body]) => (window as unknown as { __braxoHostDeliver(n: string, b: unknown): void }).__braxoHostDeliver(name, body), [
          event,
          payload,
        ] as const)
        .catch(() => undefined);
    }
  });
}

/** Desktop pages ask the directory the build names; this sends them to the test's devserver instead. */
export async function routeDirectory(context: BrowserContext, directoryOrigin: string): Promise<void> {
  const built = process.env.VITE_BRAXO_DIRECTORY_URL ?? 'https://localhost:8788';
  await context.route(`${built}/api/**`, async (route) => {
    const url = new URL(route.request().url());
    const response = await route.fetch({ url: `${directoryOrigin}${url.pathname}${url.search}` });
    await route.fulfill({ response });
  });
}

export async function sessionKeys(page: Page): Promise<string[]> {
  return page.evaluate(() => Object.keys(localStorage).filter((key) => key.startsWith('braxo-desk.session')).sort());
}
