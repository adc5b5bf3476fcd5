import { describe, expect, it } from 'vitest';
import { retryDelay, RuntimeManager, type OwnerRuntime } from './runtime-manager';

describe('runtime manager', () => {
  it.each<[number, number]>([
    [1, 1000],
    [2, 2000],
    [3, 4000],
    [5, 16_000],
    [6, 30_000],
    [20, 30_000],
  ])('waits after failure %i for %i ms', (failures, ms) => {
    expect(retryDelay(failures)).toBe(ms);
  });

  it('retries a failed start with back-off, stops on lost leadership and ignores a late start', async () => {
    const timers: { ms: number; task: () => void; cancelled: boolean }[] = [];
    const stopped: string[] = [];
    let attempt = 0;
    let finishLate: (runtime: OwnerRuntime) => void = () => {};
    const manager = new RuntimeManager({
      setTimer: (task, ms) => {
        const timer = { ms, task, cancelled: false };
        timers.push(timer);
        return () => (timer.cancelled = true);
      },
      create: () => {
        attempt += 1;
        if (attempt <= 2) return Promise.reject(new Error('no store'));
        if (attempt === 3) return Promise.resolve({ stop: () => stopped.push('third') });
        return new Promise((resolve) => (finishLate = resolve));
      },
    });
    manager.setLeader(true);
    await Promise.resolve();
    await Promise.resolve();
    expect(timers.map((timer) => timer.ms)).toEqual([1000]);
    timers[0]!.task();
    await Promise.resolve();
    await Promise.resolve();
    expect(timers.map((timer) => timer.ms)).toEqual([1000, 2000]);
    timers[1]!.task();
    await Promise.resolve();
    manager.setLeader(false);
    expect(stopped).toEqual(['third']);

    manager.setLeader(true);
    manager.setLeader(false);
    finishLate({ stop: () => stopped.push('late') });
    await Promise.resolve();
    await Promise.resolve();
    expect(stopped).toEqual(['third', 'late']);
  });
});
