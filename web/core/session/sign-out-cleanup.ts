/**
 * Work other parts of the client attach to signing out and to session expiry (the offline
 * outbox drain, deleting the user's persisted query rows). Each runs with the user's ID; a
 * failure is logged under the given prefix and never stops the sign-out.
 *
 * Signing out runs in two phases: the work that still needs the session (delivering queued
 * writes) runs first, bounded in time, and only then is the session revoked and the rest done.
 */
type Cleanup = (userId: string) => Promise<void> | void;

/** How long a sign-out waits for queued writes before it revokes the session anyway. */
export const SIGN_OUT_DRAIN_MS = 10_000;

const beforeSignOut = new Set<Cleanup>();
const onSignOut = new Set<Cleanup>();
const onExpiry = new Set<Cleanup>();

/** Work that needs the still-valid session, such as delivering the user's queued writes. */
export function registerBeforeSignOut(work: Cleanup): () => void {
  beforeSignOut.add(work);
  return () => beforeSignOut.delete(work);
}

export function registerSignOutCleanup(cleanup: Cleanup): () => void {
  onSignOut.add(cleanup);
  return () => onSignOut.delete(cleanup);
}

export function registerExpiryCleanup(cleanup: Cleanup): () => void {
  onExpiry.add(cleanup);
  return () => onExpiry.delete(cleanup);
}

async function runAll(cleanups: Set<Cleanup>, userId: string, logPrefix: string): Promise<void> {
  for (const cleanup of [...cleanups]) {
    try {
      await cleanup(userId);
    } catch (error) {
      console.error(logPrefix, error);
    }
  }
}

/** Runs the before-sign-out work, giving up waiting after `limitMs` (the work itself is not stopped). */
export async function runBeforeSignOut(userId: string, limitMs = SIGN_OUT_DRAIN_MS): Promise<void> {
  let timer: ReturnType<typeof setTimeout> | undefined;
  const limit = new Promise<void>((resolve) => {
    timer = setTimeout(() => {
      console.error('Sign-out outbox delivery timed out:', `${limitMs} ms`);
      resolve();
    }, limitMs);
  });
  try {
    await Promise.race([runAll(beforeSignOut, userId, 'Sign-out outbox delivery failed:'), limit]);
  } finally {
    clearTimeout(timer);
  }
}

export const runSignOutCleanup = (userId: string) =>
  runAll(onSignOut, userId, 'Offline cache cleanup on logout failed:');
export const runExpiryCleanup = (userId: string) => runAll(onExpiry, userId, 'Expired Session cache cleanup failed:');
