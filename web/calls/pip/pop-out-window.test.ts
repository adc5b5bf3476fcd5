import { describe, expect, it } from 'vitest';
import { flush } from '../testing-fakes';
import { popOutEnsurer, READY_TIMEOUT_MS } from './pop-out-window';

/** A host whose window creation and ready event the test controls. */
function rig(options: { exists?: boolean; createFails?: boolean } = {}) {
  const log: string[] = [];
  let ready: (() => void) | null = null;
  let timeout: (() => void) | null = null;
  let exists = options.exists ?? false;
  const ensure = popOutEnsurer({
    exists: async () => exists,
    create: async () => {
      log.push('create');
      if (options.createFails) throw new Error('window braxo-call-pip cannot be created');
      exists = true;
    },
    onceReady: (handler) => {
      log.push('listen');
      ready = handler;
      return () => log.push('unlisten');
    },
    setTimeout: (run, ms) => {
      expect(ms).toBe(READY_TIMEOUT_MS);
      timeout = run;
      return () => {};
    },
  });
  return { ensure, log, ready: () => ready?.(), timeOut: () => timeout?.(), forget: () => (exists = false) };
}

describe('making sure the pop-out window is there', () => {
  it('is done at once when the window exists', async () => {
    const { ensure, log } = rig({ exists: true });
    expect(await ensure()).toBe(true);
    expect(log).toEqual([]);
  });

  it('listens before creating, and shares one attempt between callers until the page is ready', async () => {
    const { ensure, log, ready } = rig();
    const first = ensure();
    const second = ensure();
    await flush();
    ready();
    expect(await Promise.all([first, second])).toEqual([true, true]);
    expect(log).toEqual(['listen', 'create', 'unlisten']);
  });

  it('fails after eight seconds without the ready event, and the next call tries again', async () => {
    const { ensure, log, timeOut, ready, forget } = rig();
    const first = ensure();
    await flush();
    timeOut();
    expect(await first).toBe(false);
    forget();
    const second = ensure();
    await flush();
    ready();
    expect(await second).toBe(true);
    expect(log.filter((entry) => entry === 'create')).toHaveLength(2);
  });

  it('fails when the host refuses to create the window', async () => {
    const { ensure } = rig({ createFails: true });
    expect(await ensure()).toBe(false);
  });
});
