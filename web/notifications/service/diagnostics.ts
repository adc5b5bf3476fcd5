import type { TrayConnectionState, TrayState } from './runtime-publisher';

/** The most state changes kept per organization. */
export const KEPT_CHANGES = 100;

/**
 * What the service window has told the host, readable from DevTools (and by the desktop tests)
 * as `window.braxoNotificationService`: the last tray state sent and, per organization, the
 * connection states it went through (repeats collapsed, the last 100 kept).
 */
export interface ServiceDiagnostics {
  readonly lastTrayState: TrayState | null;
  connectionStates(organizationId: string): TrayConnectionState[];
}

export class DiagnosticsRecorder implements ServiceDiagnostics {
  #last: TrayState | null = null;
  readonly #changes = new Map<string, TrayConnectionState[]>();

  get lastTrayState(): TrayState | null {
    return this.#last;
  }

  connectionStates(organizationId: string): TrayConnectionState[] {
    return [...(this.#changes.get(organizationId) ?? [])];
  }

  /** Records a tray state the host accepted. */
  recordTray(state: TrayState): void {
    this.#last = state;
    for (const entry of state.organizations) {
      const changes = this.#changes.get(entry.organizationId) ?? [];
      if (changes.at(-1) !== entry.connectionState) changes.push(entry.connectionState);
      if (changes.length > KEPT_CHANGES) changes.shift();
      this.#changes.set(entry.organizationId, changes);
    }
  }

  /** Makes the record readable on the window. */
  publishOn(target: object): void {
    const view: ServiceDiagnostics = {
      get lastTrayState() {
        return recorder.lastTrayState;
      },
      connectionStates: (organizationId) => recorder.connectionStates(organizationId),
    };
    const recorder = this;
    Object.defineProperty(target, 'braxoNotificationService', { value: Object.freeze(view), configurable: true });
  }
}
