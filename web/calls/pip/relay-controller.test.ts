import { describe, expect, it } from 'vitest';
import { deferred, flush } from '../testing-fakes';
import { isAway, type MainWindowFlags, RelayController } from './relay-controller';

describe('whether the main window is away', () => {
  it.each([
    ['visible, focused, not minimised', { visible: true, minimized: false, focused: true }, false],
    ['hidden', { visible: false, minimized: false, focused: false }, true],
    ['minimised', { visible: true, minimized: true, focused: false }, true],
    ['behind another application', { visible: true, minimized: false, focused: false }, true],
    ['minimised yet reported focused', { visible: true, minimized: true, focused: true }, true],
    ['flags that cannot be read', null, false],
  ])('%s: away=%s', (_name, flags, away) => {
    expect(isAway(flags)).toBe(away);
  });
});

const PRESENT: MainWindowFlags = { visible: true, minimized: false, focused: true };
const AWAY: MainWindowFlags = { visible: false, minimized: false, focused: false };

/** A controller whose host answers from `flags` and whose ticks the test drives. */
function rig(options: { show?: () => Promise<boolean>; flags?: () => Promise<MainWindowFlags> } = {}) {
  const log: string[] = [];
  let flags: MainWindowFlags | 'unreadable' = PRESENT;
  let tick: (() => void) | null = null;
  const controller = new RelayController({
    readMainFlags: options.flags ?? (async () => (flags === 'unreadable' ? Promise.reject(new Error('gone')) : flags)),
    showState: async () => {
      log.push('show');
      return options.show ? options.show() : true;
    },
    end: async () => void log.push('end'),
    bringMainForward: async () => void log.push('forward'),
    onOpenChange: (open) => log.push(open ? 'open' : 'closed'),
    setInterval: (run, ms) => {
      expect(ms).toBe(1000);
      tick = run;
      return () => {
        tick = null;
        log.push('polling stopped');
      };
    },
  });
  return {
    controller,
    log,
    setFlags: (next: MainWindowFlags | 'unreadable') => (flags = next),
    tick: async () => {
      tick?.();
      await flush();
    },
  };
}

describe('when the pop-out shows', () => {
  it.each([
    ['main window in front: nothing shows', [PRESENT, PRESENT], []],
    ['away from the first round: shows at once and keeps its state posted', [AWAY, AWAY], ['show', 'open', 'show']],
    ['away, then back in front: ends and hides', [AWAY, PRESENT], ['show', 'open', 'closed', 'end']],
    ['back in front twice: ends once', [AWAY, PRESENT, PRESENT], ['show', 'open', 'closed', 'end']],
    ['unreadable flags count as present', [AWAY, 'unreadable' as const], ['show', 'open', 'closed', 'end']],
  ])('%s', async (_name, rounds, expected) => {
    const { controller, log, setFlags, tick } = rig();
    setFlags(rounds[0]!);
    controller.start();
    await flush();
    for (const flags of rounds.slice(1)) {
      setFlags(flags);
      await tick();
    }
    expect(log).toEqual(expected);
  });

  it('counts as closed when the window cannot be shown, and tries again on the next round', async () => {
    const answers = [false, true];
    const { controller, log, setFlags, tick } = rig({ show: async () => answers.shift() ?? true });
    setFlags(AWAY);
    controller.start();
    await flush();
    expect(controller.open).toBe(false);
    await tick();
    expect(controller.open).toBe(true);
    expect(log).toEqual(['show', 'show', 'open']);
  });

  it('never runs two rounds at a time: a tick during a slow round is skipped', async () => {
    const slow = deferred<MainWindowFlags>();
    let reads = 0;
    const { controller, tick } = rig({
      flags: () => {
        reads += 1;
        return slow.promise;
      },
    });
    controller.start();
    await tick();
    await tick();
    expect(reads).toBe(1);
    slow.resolve(AWAY);
    await flush();
    await tick();
    expect(reads).toBe(2);
  });

  it('opened by hand stays shown while the main window is in front, until "expand"', async () => {
    const { controller, log, tick } = rig();
    controller.start();
    await flush();
    await controller.openByHand();
    await tick();
    expect(controller.open).toBe(true);
    await controller.expand();
    await tick();
    expect(log).toEqual(['show', 'open', 'show', 'closed', 'end', 'forward']);
  });

  it('opened by hand during a running round still opens right after it', async () => {
    const first = deferred<MainWindowFlags>();
    const reads = [first.promise];
    const { controller } = rig({ flags: () => reads.shift() ?? Promise.resolve(PRESENT) });
    controller.start();
    const opening = controller.openByHand();
    first.resolve(PRESENT);
    await opening;
    await flush();
    expect(controller.open).toBe(true);
  });

  it('stops polling and ends when the call view goes away', async () => {
    const { controller, log, setFlags, tick } = rig();
    setFlags(AWAY);
    controller.start();
    await flush();
    controller.stop();
    await tick();
    expect(log).toEqual(['show', 'open', 'polling stopped', 'closed', 'end']);
  });
});
