import type { NotificationAction } from '../ipc/notification-model';
import type { AcceptInput } from '../stream/stream-frames';
import type { DesktopSettingsStore } from './desktop-settings';
import type { ActionDispatcher, Clock, Device, PresentationHandle, Presenter, Scheduler, Sound } from './engine-types';
import { createEventStore, type EventStore, type NotificationStorageFailure } from './event-store';
import { NotificationEngine } from './notification-engine';
import { PresentationCoordinator } from './presentation-coordinator';

export interface EngineIdentity {
  personId: string;
  sessionId: string;
}

export interface RegistryOptions {
  presenter: Presenter;
  settings: DesktopSettingsStore;
  clock: Clock;
  scheduler: Scheduler;
  device: Device;
  sound: Sound;
  /** The presenter plays the sounds itself (the toast presenter does). */
  presenterPlaysSounds: boolean;
  actions: ActionDispatcher;
  storeName?: string;
  openStore?: (identity: EngineIdentity) => EventStore;
  onStorageFailure?: (failure: NotificationStorageFailure) => void;
}

export const DEFAULT_IDENTITY: EngineIdentity = { personId: 'desktop', sessionId: 'signed-out' };

/** One engine per organization and session identity, sharing stores and the screen. */
export class EngineRegistry {
  readonly #o: RegistryOptions;
  readonly #coordinator: PresentationCoordinator;
  readonly #engines = new Map<string, { key: string; engine: NotificationEngine }>();
  readonly #stores = new Map<string, { store: EventStore; users: number }>();
  #disposed = false;

  constructor(options: RegistryOptions) {
    this.#o = options;
    this.#coordinator = new PresentationCoordinator(options.presenter);
  }

  #retainStore(identity: EngineIdentity, key: string): EventStore {
    let entry = this.#stores.get(key);
    if (!entry) {
      const store = this.#o.openStore
        ? this.#o.openStore(identity)
        : createEventStore(identity, { name: this.#o.storeName, onFailure: this.#o.onStorageFailure });
      entry = { store, users: 0 };
      this.#stores.set(key, entry);
    }
    entry.users += 1;
    return entry.store;
  }

  #releaseStore(key: string): void {
    const entry = this.#stores.get(key);
    if (!entry) return;
    entry.users -= 1;
    if (entry.users <= 0) {
      entry.store.close();
      this.#stores.delete(key);
    }
  }

  engineFor(organizationId: string, identity: EngineIdentity = DEFAULT_IDENTITY): NotificationEngine {
    if (this.#disposed) throw new Error('Desktop engine registry disposed');
    const key = JSON.stringify([identity.personId, identity.sessionId]);
    const current = this.#engines.get(organizationId);
    if (current?.key === key) return current.engine;
    if (current) {
      current.engine.dispose();
      void this.#coordinator.clearOrganization(organizationId);
      this.#releaseStore(current.key);
    }
    const sound: Sound = {
      play: (model) => {
        if (!this.#o.presenterPlaysSounds && this.#o.settings.read().soundEnabled) this.#o.sound.play(model);
      },
    };
    const device: Device = {
      // Read at every decision, so turning on do-not-disturb takes effect at once.
      state: () => {
        const settings = this.#o.settings.read();
        return {
          ...this.#o.device.state(),
          desktopDnd: settings.desktopDnd,
          previewByOrganization: settings.previewByOrganization,
        };
      },
    };
    const actions: ActionDispatcher = {
      dispatch: async (action: NotificationAction) => {
        if (action.target.organizationId !== organizationId) throw new Error('Organization mismatch');
        await this.#o.actions.dispatch(action);
      },
    };
    const engine = new NotificationEngine({
      store: this.#retainStore(identity, key),
      presenter: this.#coordinator.viewFor(organizationId),
      clock: this.#o.clock,
      scheduler: this.#o.scheduler,
      device,
      sound,
      actions,
    });
    this.#engines.set(organizationId, { key, engine });
    return engine;
  }

  bindingFor(organizationId: string, identity?: EngineIdentity) {
    const engine = this.engineFor(organizationId, identity);
    return {
      engine,
      accept: (input: AcceptInput) => {
        if (input.organizationId !== organizationId) return Promise.reject(new Error('Organization mismatch'));
        return engine.accept(input);
      },
      reconcile: () => engine.drain(organizationId),
    };
  }

  releasePresentation(id: string): void {
    for (const { engine } of this.#engines.values()) engine.releaseClosedPresentation({ id });
    this.#coordinator.release(id);
  }

  async suppressReadAlerts(alertIds: string[]): Promise<void> {
    for (const { engine } of this.#engines.values()) {
      for (const id of await engine.suppressReadAlerts(alertIds)) this.#coordinator.release(id);
    }
  }

  async removeEvents(organizationId: string, eventIds: string[]): Promise<void> {
    const entry = this.#engines.get(organizationId);
    if (!entry) return;
    for (const id of await entry.engine.removeEvents(organizationId, eventIds)) this.#coordinator.release(id);
  }

  /** The engine that holds a presentation, for clicks coming back from the screen. */
  async perform(handle: PresentationHandle, type: NotificationAction['type']): Promise<void> {
    for (const { engine } of this.#engines.values()) await engine.perform(handle, type);
  }

  async dispose(): Promise<void> {
    this.#disposed = true;
    for (const [organizationId, { engine, key }] of this.#engines) {
      engine.dispose();
      this.#releaseStore(key);
      this.#engines.delete(organizationId);
    }
    await this.#coordinator.dispose();
  }
}
