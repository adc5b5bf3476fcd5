import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { createBrowserRefreshCoordinator, createRefreshCoordinator, ROTATED_TOKENS_WAIT_MS, type RefreshLeaseHost } from './refresh-coordinator';

/** A lease table like the host's, with a clock the test advances. */
function fakeLeaseHost() {
  const leases = new Map<string, { owner: string; expiry: number }>();
  const log: string[] = [];
  const host: RefreshLeaseHost & { failAcquire?: string } = {
    async tryAcquire(organizationId, ownerId, leaseMs) {
      log.push(`acquire ${ownerId}`);
      if (host.failAcquire) throw host.failAcquire;
      const now = Date.now();
      const lease = leases.get(organizationId);
      if (lease && now < lease.expiry && lease.owner !== ownerId) return false;
      leases.set(organizationId, { owner: ownerId, expiry: now + leaseMs });
      return true;
    },
    async release(organizationId, ownerId) {
      log.push(`release ${ownerId}`);
      if (leases.get(organizationId)?.owner === ownerId) leases.delete(organizationId);
    },
  };
  return { host, leases, log };
}

function ownerIds() {
  let next = 0;
  return () => `owner-${++next}`;
}

beforeEach(() => {
  vi.useFakeTimers();
});
afterEach(() => {
  vi.useRealTimers();
});

const ORG = 'alborz.example.com';

describe('refresh coordinator', () => {
  it('rotates while holding the lease and releases it afterwards', async () => {
    const { host, leases, log } = fakeLeaseHost();
    const rotate = vi.fn(async () => 'new-access');
    const result = await createRefreshCoordinator(host, ownerIds()).run({
      organizationId: ORG,
      observedRefreshToken: 'r1',
      readLatest: () => ({ refreshToken: 'r1', value: 'old-access' }),
      rotate,
    });
    expect(result).toBe('new-access');
    expect(rotate).toHaveBeenCalledOnce();
    expect(log).toEqual(['acquire owner-1', 'release owner-1']);
    expect(leases.size).toBe(0);
  });

  it('takes the stored value without rotating when the token already changed, and still releases', async () => {
    const { host, log } = fakeLeaseHost();
    const rotate = vi.fn(async () => 'never');
    const result = await createRefreshCoordinator(host, ownerIds()).run({
      organizationId: ORG,
      observedRefreshToken: 'r1',
      readLatest: () => ({ refreshToken: 'r2', value: 'access-2' }),
      rotate,
    });
    expect(result).toBe('access-2');
    expect(rotate).not.toHaveBeenCalled();
    expect(log).toEqual(['acquire owner-1', 'release owner-1']);
  });

  it('fails when the session disappeared after acquiring', async () => {
    const { host, log } = fakeLeaseHost();
    await expect(
      createRefreshCoordinator(host, ownerIds()).run({
        organizationId: ORG,
        observedRefreshToken: 'r1',
        readLatest: () => null,
        rotate: async () => 'x',
      }),
    ).rejects.toThrow('Session disappeared during refresh');
    expect(log).toEqual(['acquire owner-1', 'release owner-1']);
  });

  it('waits while another owner holds the lease and takes its new tokens', async () => {
    const { host, leases } = fakeLeaseHost();
    leases.set(ORG, { owner: 'other-window', expiry: Date.now() + 10_000 });
    let stored = { refreshToken: 'r1', value: 'access-1' };
    const rotate = vi.fn(async () => 'mine');
    const run = createRefreshCoordinator(host, ownerIds()).run({
      organizationId: ORG,
      observedRefreshToken: 'r1',
      readLatest: () => stored,
      rotate,
    });
    await vi.advanceTimersByTimeAsync(500);
    stored = { refreshToken: 'r2', value: 'access-2' };
    await vi.advanceTimersByTimeAsync(50);
    await expect(run).resolves.toBe('access-2');
    expect(rotate).not.toHaveBeenCalled();
  });

  it('gives up after 240 refused attempts', async () => {
    const { host, leases, log } = fakeLeaseHost();
    leases.set(ORG, { owner: 'other-window', expiry: Date.now() + 60_000 });
    const run = createRefreshCoordinator(host, ownerIds()).run({
      organizationId: ORG,
      observedRefreshToken: 'r1',
      readLatest: () => ({ refreshToken: 'r1', value: 'a' }),
      rotate: async () => 'x',
    });
    const outcome = expect(run).rejects.toThrow('Timed out waiting for the desktop refresh coordinator');
    await vi.advanceTimersByTimeAsync(13_000);
    await outcome;
    expect(log.filter((entry) => entry.startsWith('acquire'))).toHaveLength(240);
  });

  it('ends the run with a rejected acquire', async () => {
    const { host } = fakeLeaseHost();
    host.failAcquire = 'refresh lease access denied for this window';
    await expect(
      createRefreshCoordinator(host, ownerIds()).run({
        organizationId: ORG,
        observedRefreshToken: 'r1',
        readLatest: () => null,
        rotate: async () => 'x',
      }),
    ).rejects.toBe('refresh lease access denied for this window');
  });

  it('renews every 3333 ms during a long rotation and releases only after the last renewal', async () => {
    const { host, leases, log } = fakeLeaseHost();
    let finishRotation: (value: string) => void = () => {};
    const run = createRefreshCoordinator(host, ownerIds()).run({
      organizationId: ORG,
      observedRefreshToken: 'r1',
      readLatest: () => ({ refreshToken: 'r1', value: 'a' }),
      rotate: () => new Promise<string>((resolve) => (finishRotation = resolve)),
    });
    await vi.advanceTimersByTimeAsync(7000);
    expect(log).toEqual(['acquire owner-1', 'acquire owner-1', 'acquire owner-1']);
    expect(leases.get(ORG)?.expiry).toBe(Date.now() - 7000 + 6666 + 10_000);
    finishRotation('new');
    await expect(run).resolves.toBe('new');
    await vi.advanceTimersByTimeAsync(10_000);
    expect(log.at(-1)).toBe('release owner-1');
    expect(log.filter((entry) => entry.startsWith('acquire'))).toHaveLength(3);
    expect(leases.size).toBe(0);
  });
});

describe('browser refresh coordinator', () => {
  /** Two tabs sharing one stored session and a server that accepts each refresh token once. */
  function twoTabs() {
    let stored = { refreshToken: 'r1', value: 'a1' };
    const used = new Set<string>();
    let queue = Promise.resolve();
    const locks = {
      request<T>(_name: string, callback: () => Promise<T>): Promise<T> {
        const turn = queue.then(callback);
        queue = turn.then(() => undefined, () => undefined);
        return turn;
      },
    };
    const rotateWith = (token: string) => async () => {
      if (used.has(token)) throw Object.assign(new Error('refresh token reused'), { status: 401 });
      used.add(token);
      const next = Number(token.slice(1)) + 1;
      stored = { refreshToken: `r${next}`, value: `a${next}` };
      return stored.value;
    };
    const tab = (observed: string) => ({ organizationId: ORG, observedRefreshToken: observed, readLatest: () => stored, rotate: rotateWith(observed) });
    return { locks, tab, stored: () => stored };
  }

  it('lets tabs refreshing at once take turns: the second uses the tokens the first stored', async () => {
    vi.useRealTimers();
    const { locks, tab, stored } = twoTabs();
    const coordinator = createBrowserRefreshCoordinator(locks, async () => {});
    const answers = await Promise.all([coordinator.run(tab('r1')), coordinator.run(tab('r1'))]);
    expect(answers).toEqual(['a2', 'a2']);
    expect(stored().refreshToken).toBe('r2');
  });

  it('waits for the stored tokens when the server refuses a token another tab just rotated, and fails only when none come', async () => {
    vi.useRealTimers();
    const { tab } = twoTabs();
    let staleReads = 1;
    const winner = tab('r1');
    await winner.rotate();
    // This tab's storage has not heard of the rotation yet when it looks.
    const loser = { ...tab('r1'), readLatest: () => (staleReads-- > 0 ? { refreshToken: 'r1', value: 'a1' } : winner.readLatest()) };
    const waits: number[] = [];
    const coordinator = createBrowserRefreshCoordinator(null, async (ms) => void waits.push(ms));
    expect(await coordinator.run(loser)).toBe('a2');
    expect(waits).toEqual([ROTATED_TOKENS_WAIT_MS]);

    const revoked = { ...tab('r1'), readLatest: () => ({ refreshToken: 'r1', value: 'a1' }) };
    await expect(coordinator.run(revoked)).rejects.toThrow('refresh token reused');
  });
});
