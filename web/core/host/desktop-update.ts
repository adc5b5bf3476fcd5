import { useSyncExternalStore } from 'react';
import { z } from 'zod';
import { invokeHost, isDesktopEnvironment } from './host-bridge';

export const desktopUpdateSchema = z.strictObject({
  version: z.string(),
  currentVersion: z.string(),
  body: z.string().nullish().transform((body) => body ?? null),
});
export type DesktopUpdate = z.infer<typeof desktopUpdateSchema>;

export const UPDATE_POLL_MS = 10_000;

interface UpdateState {
  update: DesktopUpdate | null;
  installing: boolean;
  dismissed: boolean;
  installError: string | null;
}

let state: UpdateState = { update: null, installing: false, dismissed: false, installError: null };
let polling = false;
const listeners = new Set<() => void>();

function set(change: Partial<UpdateState>): void {
  state = { ...state, ...change };
  for (const listener of listeners) listener();
}

/** Asks the host at once and then every 10 s until an update is found; failed checks are ignored. */
function startPolling(): void {
  if (polling || !isDesktopEnvironment()) return;
  polling = true;
  const check = async () => {
    try {
      const update = await invokeHost('check_desktop_update', {}, desktopUpdateSchema.nullable());
      if (update) return set({ update });
    } catch {
      // a failed check waits for the next round
    }
    setTimeout(() => void check(), UPDATE_POLL_MS);
  };
  void check();
}

export async function installDesktopUpdate(): Promise<void> {
  if (state.installing) return;
  set({ installing: true, installError: null });
  try {
    const installed = await invokeHost('install_desktop_update', {}, z.union([z.boolean(), z.null()]));
    if (installed === false) set({ installError: 'به‌روزرسانی‌ای برای نصب وجود ندارد' });
  } catch (error) {
    console.error('Failed to install desktop update', error);
    const message = typeof error === 'string' ? error : error instanceof Error ? error.message : '';
    set({ installError: message || 'نصب به‌روزرسانی ناموفق بود' });
  } finally {
    set({ installing: false });
  }
}

export function dismissUpdateCard(): void {
  set({ dismissed: true });
}

function subscribe(listener: () => void): () => void {
  listeners.add(listener);
  startPolling();
  return () => listeners.delete(listener);
}

export function useDesktopUpdate(): UpdateState {
  return useSyncExternalStore(subscribe, () => state);
}

export function resetDesktopUpdateForTests(): void {
  state = { update: null, installing: false, dismissed: false, installError: null };
  polling = false;
}
