import type { Room } from 'livekit-client';
import type { CallDevices } from './model';

export type MediaKind = 'microphone' | 'camera';

/** What the local media switches need of a media room. */
export interface LocalMediaPort {
  switchDevice(kind: MediaDeviceKind, deviceId: string): Promise<void>;
  setEnabled(kind: MediaKind, on: boolean): Promise<void>;
}

export function roomMediaPort(room: Room): LocalMediaPort {
  return {
    async switchDevice(kind, deviceId) {
      await room.switchActiveDevice(kind, deviceId);
    },
    async setEnabled(kind, on) {
      await (kind === 'microphone' ? room.localParticipant.setMicrophoneEnabled(on) : room.localParticipant.setCameraEnabled(on));
    },
  };
}

export interface SetUpOutcome {
  /** A chosen device could not be switched to. */
  deviceFailed: boolean;
  /** Turning the microphone or camera on or off failed. */
  mediaError: unknown;
}

/**
 * The local microphone and camera of one media room: the user's presses and the set-up after
 * connecting. Switches of one control run one after another, so the last one asked for is the
 * state it ends in. The set-up reads the choice when it reaches each control and leaves alone a
 * control the user pressed since the set-up began: a press during the set-up always wins.
 */
export class LocalMedia {
  readonly #port: LocalMediaPort;
  readonly #queues: Record<MediaKind, Promise<unknown>> = { microphone: Promise.resolve(), camera: Promise.resolve() };
  readonly #pressed = new Set<MediaKind>();

  constructor(port: LocalMediaPort) {
    this.#port = port;
  }

  /** The user turns the microphone or camera on or off; rejects when the switch fails. */
  press(kind: MediaKind, on: boolean): Promise<void> {
    this.#pressed.add(kind);
    return this.#enqueue(kind, () => this.#port.setEnabled(kind, on));
  }

  /**
   * Once connected: switches to the chosen devices (audio output only when `routeOutput`), then
   * turns the microphone and the camera on or off as `choice` says at that moment.
   */
  async setUp(choice: () => CallDevices, routeOutput: boolean): Promise<SetUpOutcome> {
    this.#pressed.clear();
    const devices = choice();
    const switches: [MediaDeviceKind, string | undefined][] = [
      ['audioinput', devices.audioDeviceId],
      ['videoinput', devices.videoDeviceId],
      ['audiooutput', routeOutput ? devices.audioOutputDeviceId : undefined],
    ];
    let deviceFailed = false;
    for (const [kind, id] of switches) {
      if (!id) continue;
      await this.#port.switchDevice(kind, id).catch(() => (deviceFailed = true));
    }
    let mediaError: unknown = null;
    for (const kind of ['microphone', 'camera'] as const) {
      await this.#enqueue(kind, async () => {
        if (this.#pressed.has(kind)) return;
        const current = choice();
        await this.#port.setEnabled(kind, kind === 'microphone' ? current.microphoneEnabled : current.cameraEnabled);
      }).catch((error: unknown) => (mediaError ??= error));
    }
    return { deviceFailed, mediaError };
  }

  #enqueue(kind: MediaKind, work: () => Promise<void>): Promise<void> {
    const turn = this.#queues[kind].then(work);
    this.#queues[kind] = turn.catch(() => undefined);
    return turn;
  }
}
