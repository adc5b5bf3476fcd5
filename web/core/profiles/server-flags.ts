/**
 * Two window-wide flags: the add-server dialog is showing, and a sign-in through the
 * server-setup wizard is preparing or running. While either is set, route guards do not
 * redirect and an expired session does not force the sign-in page, so that sign-in is not cut off.
 */
let serverDialogOpen = false;
let serverSwitchInProgress = false;
const listeners = new Set<() => void>();

function announce(): void {
  for (const listener of listeners) listener();
}

export function setServerDialogOpen(open: boolean): void {
  serverDialogOpen = open;
  announce();
}

export function setServerSwitchInProgress(running: boolean): void {
  serverSwitchInProgress = running;
  announce();
}

export function isServerFlowActive(): boolean {
  return serverDialogOpen || serverSwitchInProgress;
}

export function subscribeServerFlags(listener: () => void): () => void {
  listeners.add(listener);
  return () => listeners.delete(listener);
}
