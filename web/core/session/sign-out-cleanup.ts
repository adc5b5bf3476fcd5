/**
 * Work other parts of the client attach to signing out and to session expiry (the offline
 * outbox drain, deleting the user's persisted query rows). Each runs with the user's ID; a
 * failure is logged under the given prefix and never stops the sign-out.
 */
type Cleanup = (userId: string) => Promise<void> | void;

const onSignOut = new Set<Cleanup>();
const onExpiry = new Set<Cleanup>();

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

export const runSignOutCleanup = (userId: string) =>
  runAll(onSignOut, userId, 'Offline cache cleanup on logout failed:');
export const runExpiryCleanup = (userId: string) => runAll(onExpiry, userId, 'Expired Session cache cleanup failed:');
