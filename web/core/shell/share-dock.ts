import { useSyncExternalStore } from 'react';

/** The note being posted to chat; kept by the shell so the dock stays open on the way to chat. */
export interface ShareDock {
  noteId: string;
}

let dock: ShareDock | null = null;
const listeners = new Set<() => void>();

function set(next: ShareDock | null): void {
  dock = next;
  for (const listener of listeners) listener();
}

export const openShareDock = (noteId: string): void => set({ noteId });
export const closeShareDock = (): void => set(null);

const subscribe = (listener: () => void) => {
  listeners.add(listener);
  return () => listeners.delete(listener);
};

export function useShareDock(): ShareDock | null {
  return useSyncExternalStore(subscribe, () => dock);
}
