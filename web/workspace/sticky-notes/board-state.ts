import { useSyncExternalStore } from 'react';

/** Which note is in front, shared by the board and the side list of one window. */
let front: string | null = null;
const listeners = new Set<() => void>();

export function bringToFront(id: string | null): void {
  if (front === id) return;
  front = id;
  for (const listener of listeners) listener();
}

export function useFrontNote(): string | null {
  return useSyncExternalStore(
    (listener) => {
      listeners.add(listener);
      return () => listeners.delete(listener);
    },
    () => front,
  );
}
