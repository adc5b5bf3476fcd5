import { describe, expect, it } from 'vitest';
import { LocalMedia, type LocalMediaPort, type MediaKind } from './local-media';
import { type CallDevices, DEFAULT_DEVICES } from './model';
import { deferred, flush } from './testing-fakes';

// The first seconds of a call: the set-up after connecting publishes the microphone (slow on a
// loaded machine) while the person already presses the controls. Each row is a script run step
// by step against a media room whose held switches finish only when the row says.

type Held = 'microphone' | 'camera' | 'device';
type Step = ['set-up'] | ['press', MediaKind, boolean] | ['choose', Partial<CallDevices>] | ['finish', Held] | ['fail', Held];

class FakeRoom implements LocalMediaPort {
  readonly on: Record<MediaKind, boolean> = { microphone: false, camera: false };
  readonly log: string[] = [];
  readonly held = new Set<Held>();
  readonly #waiting = new Map<Held, ReturnType<typeof deferred<void>>[]>();

  #wait(what: Held): Promise<void> {
    if (!this.held.has(what)) return Promise.resolve();
    const pending = deferred<void>();
    this.#waiting.set(what, [...(this.#waiting.get(what) ?? []), pending]);
    return pending.promise;
  }

  settle(what: Held, failed: boolean): void {
    const pending = this.#waiting.get(what)?.shift();
    if (failed) pending?.reject(new Error(`${what} failed`));
    else pending?.resolve();
  }

  async switchDevice(kind: MediaDeviceKind, deviceId: string): Promise<void> {
    this.log.push(`switch ${kind} ${deviceId}`);
    await this.#wait('device');
  }

  async setEnabled(kind: MediaKind, on: boolean): Promise<void> {
    this.log.push(`${kind} ${on ? 'on' : 'off'}`);
    await this.#wait(kind);
    this.on[kind] = on;
  }
}

async function run(steps: Step[], held: Held[], initial: Partial<CallDevices> = {}) {
  const room = new FakeRoom();
  for (const what of held) room.held.add(what);
  const media = new LocalMedia(room);
  let choice: CallDevices = { ...DEFAULT_DEVICES, ...initial };
  const outcomes: unknown[] = [];
  const pressErrors: string[] = [];
  for (const step of steps) {
    switch (step[0]) {
      case 'set-up':
        void media.setUp(() => choice, true).then((outcome) => outcomes.push(outcome));
        break;
      case 'press':
        // The control bar remembers the choice before it switches.
        choice = { ...choice, [step[1] === 'microphone' ? 'microphoneEnabled' : 'cameraEnabled']: step[2] };
        media.press(step[1], step[2]).catch((error: Error) => pressErrors.push(error.message));
        break;
      case 'choose':
        choice = { ...choice, ...step[1] };
        break;
      case 'finish':
        room.settle(step[1], false);
        break;
      case 'fail':
        room.settle(step[1], true);
        break;
    }
    await flush();
  }
  return { on: room.on, log: room.log, outcomes, pressErrors };
}

describe('a press during the set-up after connecting wins', () => {
  it.each<{ name: string; initial?: Partial<CallDevices>; held: Held[]; steps: Step[]; on: Record<MediaKind, boolean>; log: string[] }>([
    {
      name: 'with nothing pressed the call starts with the microphone on and the camera off',
      held: [],
      steps: [['set-up']],
      on: { microphone: true, camera: false },
      log: ['microphone on', 'camera off'],
    },
    {
      name: 'the camera turned on while the microphone is being published stays on',
      held: ['microphone'],
      steps: [['set-up'], ['press', 'camera', true], ['finish', 'microphone']],
      on: { microphone: true, camera: true },
      log: ['microphone on', 'camera on'],
    },
    {
      name: 'the microphone turned on while the chosen camera is switched to stays on, though the call was joined muted',
      initial: { microphoneEnabled: false, videoDeviceId: 'usb-camera' },
      held: ['device'],
      steps: [['set-up'], ['press', 'microphone', true], ['finish', 'device']],
      on: { microphone: true, camera: false },
      log: ['switch videoinput usb-camera', 'microphone on', 'camera off'],
    },
    {
      name: 'a press while the set-up switches the same control waits for it and is the last word',
      initial: { cameraEnabled: true },
      held: ['camera'],
      steps: [['set-up'], ['press', 'camera', false], ['finish', 'camera'], ['finish', 'camera']],
      on: { microphone: true, camera: false },
      log: ['microphone on', 'camera on', 'camera off'],
    },
    {
      name: 'a choice remembered after connecting (another window, a reconnect) is the one the set-up applies',
      held: ['microphone'],
      steps: [['set-up'], ['choose', { cameraEnabled: true }], ['finish', 'microphone']],
      on: { microphone: true, camera: true },
      log: ['microphone on', 'camera on'],
    },
  ])('$name', async ({ initial, held, steps, on, log }) => {
    const outcome = await run(steps, held, initial);
    expect({ on: outcome.on, log: outcome.log }).toEqual({ on, log });
    expect(outcome.outcomes).toEqual([{ deviceFailed: false, mediaError: null }]);
  });

  it('a press that fails leaves the control as it was and the set-up does not retry it', async () => {
    const outcome = await run([['set-up'], ['press', 'camera', true], ['fail', 'camera'], ['finish', 'microphone']], ['microphone', 'camera']);
    expect(outcome.on).toEqual({ microphone: true, camera: false });
    expect(outcome.log).toEqual(['microphone on', 'camera on']);
    expect(outcome.pressErrors).toEqual(['camera failed']);
  });

  it('a failed publish of the microphone is reported and the camera is still set', async () => {
    const outcome = await run([['set-up'], ['fail', 'microphone']], ['microphone']);
    expect(outcome.log).toEqual(['microphone on', 'camera off']);
    expect(outcome.outcomes).toEqual([{ deviceFailed: false, mediaError: new Error('microphone failed') }]);
  });
});
