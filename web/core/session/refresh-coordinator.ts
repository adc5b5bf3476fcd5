import { z } from 'zod';
import { v4 as uuidv4 } from 'uuid';
import { invokeHost } from '../host/host-bridge';

export const REFRESH_LEASE_MS = 10_000;
export const REFRESH_WAIT_MS = 50;
export const REFRESH_LONGEST_WAIT_MS = 12_000;
export const REFRESH_ATTEMPTS = Math.max(1, Math.ceil(REFRESH_LONGEST_WAIT_MS / REFRESH_WAIT_MS));
export const LEASE_RENEWAL_MS = Math.max(1000, Math.floor(REFRESH_LEASE_MS / 3));

/** The host's lease table, as the coordinator needs it. */
export interface RefreshLeaseHost {
  tryAcquire(organizationId: string, ownerId: string, leaseMs: number): Promise<boolean>;
  release(organizationId: string, ownerId: string): Promise<void>;
}

export const hostRefreshLeases: RefreshLeaseHost = {
  tryAcquire: (organizationId, ownerId, leaseMs) =>
    invokeHost('try_acquire_refresh_lease', { organizationId, ownerId, leaseMs }, z.boolean()),
  release: async (organizationId, ownerId) => {
    await invokeHost('release_refresh_lease', { organizationId, ownerId }, z.null());
  },
};

export interface LatestSession<T> {
  refreshToken: string;
  value: T;
}

export interface CoordinatedRefresh<T> {
  organizationId: string;
  /** The refresh token the caller saw when it decided to refresh. */
  observedRefreshToken: string;
  /** The organization's stored session right now. */
  readLatest(): Promise<LatestSession<T> | null> | LatestSession<T> | null;
  /** The real rotation against the server. */
  rotate(): Promise<T>;
}

export interface RefreshCoordinator {
  run<T>(input: CoordinatedRefresh<T>): Promise<T>;
}

const sleep = (ms: number) => new Promise<void>((resolve) => setTimeout(resolve, ms));

/**
 * Lets one window at a time rotate an organization's tokens. A window refused the lease watches
 * the stored session and takes the new tokens once another window has rotated them.
 */
export function createRefreshCoordinator(
  host: RefreshLeaseHost = hostRefreshLeases,
  newOwnerId: () => string = uuidv4,
): RefreshCoordinator {
  async function whileHolding<T>(input: CoordinatedRefresh<T>, owner: string): Promise<T> {
    let stopped = false;
    let renewal: Promise<unknown> = Promise.resolve();
    let timer: ReturnType<typeof setTimeout> | undefined;
    const scheduleRenewal = () => {
      timer = setTimeout(() => {
        renewal = host
          .tryAcquire(input.organizationId, owner, REFRESH_LEASE_MS)
          .catch(() => false)
          .then(() => {
            if (!stopped) scheduleRenewal();
          });
      }, LEASE_RENEWAL_MS);
    };
    scheduleRenewal();
    try {
      const latest = await input.readLatest();
      if (latest === null) throw new Error('Session disappeared during refresh');
      if (latest.refreshToken !== input.observedRefreshToken) return latest.value;
      return await input.rotate();
    } finally {
      stopped = true;
      clearTimeout(timer);
      await renewal;
      await host.release(input.organizationId, owner).catch(() => undefined);
    }
  }

  return {
    async run<T>(input: CoordinatedRefresh<T>): Promise<T> {
      const owner = newOwnerId();
      for (let attempt = 0; attempt < REFRESH_ATTEMPTS; attempt += 1) {
        if (await host.tryAcquire(input.organizationId, owner, REFRESH_LEASE_MS)) {
          return whileHolding(input, owner);
        }
        const latest = await input.readLatest();
        if (latest !== null && latest.refreshToken !== input.observedRefreshToken) return latest.value;
        await sleep(REFRESH_WAIT_MS);
      }
      throw new Error('Timed out waiting for the desktop refresh coordinator');
    },
  };
}

/** The platform's named locks, as the browser coordinator needs them. */
export interface RefreshLocks {
  request<T>(name: string, callback: () => Promise<T>): Promise<T>;
}

export const BROWSER_REFRESH_LOCK = 'braxo-session-refresh';
/** How long a tab refused by the server waits for the tokens another tab is storing. */
export const ROTATED_TOKENS_WAIT_MS = 2000;

function platformLocks(): RefreshLocks | null {
  const locks = (globalThis.navigator as { locks?: { request: (name: string, callback: () => Promise<unknown>) => Promise<unknown> } } | undefined)?.locks;
  return locks ? { request: (name, callback) => locks.request(name, callback) as Promise<never> } : null;
}

/** Resolves once another tab has changed the stored session, or after `ms`. */
function storedSessionChange(ms: number): Promise<void> {
  return new Promise((resolve) => {
    const done = () => {
      clearTimeout(timer);
      window.removeEventListener('storage', done);
      resolve();
    };
    const timer = setTimeout(done, ms);
    window.addEventListener('storage', done);
  });
}

/**
 * The browser's tabs share one session; they take turns rotating it under a Web Lock. A tab that
 * gets the lock after another rotated finds the new refresh token stored and uses it. A tab the
 * server refuses all the same (its storage had not yet heard of the other tab's write) waits
 * briefly for that write before the session counts as ended.
 */
export function createBrowserRefreshCoordinator(
  locks: RefreshLocks | null = platformLocks(),
  awaitStoredChange: (ms: number) => Promise<void> = storedSessionChange,
): RefreshCoordinator {
  return {
    async run<T>(input: CoordinatedRefresh<T>): Promise<T> {
      const rotateUnlessRotated = async (): Promise<T> => {
        const latest = await input.readLatest();
        if (latest !== null && latest.refreshToken !== input.observedRefreshToken) return latest.value;
        try {
          return await input.rotate();
        } catch (error) {
          await awaitStoredChange(ROTATED_TOKENS_WAIT_MS);
          const after = await input.readLatest();
          if (after !== null && after.refreshToken !== input.observedRefreshToken) return after.value;
          throw error;
        }
      };
      return locks ? locks.request(`${BROWSER_REFRESH_LOCK}:${input.organizationId}`, rotateUnlessRotated) : rotateUnlessRotated();
    },
  };
}
