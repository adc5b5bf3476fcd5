import type { NotificationProfile } from '../../core/profiles/notification-profile';
import { MAX_BACKGROUND_ORGANIZATIONS, type DesktopSettingsStore } from '../engine/desktop-settings';
import type { ConnectionSnapshot } from '../ipc/ipc-messages';

/** One organization as the desktop tab lists it. */
export interface ViewProfile {
  organizationId: string;
  title: string;
  logoUrl: string | null;
  backgroundEnabled: boolean;
  connectionLabel: string;
}

export interface DesktopViewState {
  hydrated: boolean;
  profiles: ViewProfile[];
  connections: ConnectionSnapshot[];
}

export interface DesktopViewDeps {
  listProfiles(): Promise<NotificationProfile[]>;
  upsertProfile(profile: NotificationProfile): Promise<void>;
  /** Tells the background window to reload the profiles. */
  profilesChanged(): Promise<void>;
  settings: DesktopSettingsStore;
}

const viewProfile = (profile: NotificationProfile): ViewProfile => ({
  organizationId: profile.organizationId,
  title: profile.title,
  logoUrl: profile.logoUrl,
  backgroundEnabled: profile.backgroundEnabled,
  connectionLabel: new URL(profile.apiOrigin).host,
});

/**
 * The main window's picture of the background notification service: the host's profiles until
 * the service reports, then the service's last `runtime-state`. Listeners run after each change.
 */
export class DesktopNotificationView {
  readonly #deps: DesktopViewDeps;
  #state: DesktopViewState = { hydrated: false, profiles: [], connections: [] };
  #hydrating: Promise<void> | null = null;
  readonly #listeners = new Set<() => void>();

  constructor(deps: DesktopViewDeps) {
    this.#deps = deps;
  }

  get state(): DesktopViewState {
    return this.#state;
  }

  get settings(): DesktopSettingsStore {
    return this.#deps.settings;
  }

  subscribe(listener: () => void): () => void {
    this.#listeners.add(listener);
    return () => this.#listeners.delete(listener);
  }

  #set(next: Partial<DesktopViewState>): void {
    this.#state = { ...this.#state, ...next };
    for (const listener of this.#listeners) listener();
  }

  /** Loads the host's profiles once; concurrent callers share the one load, a failed one is tried again. */
  hydrate(): Promise<void> {
    this.#hydrating ??= (async () => {
      const profiles = await this.#deps.listProfiles();
      const enabled = profiles.filter((p) => p.backgroundEnabled).slice(0, MAX_BACKGROUND_ORGANIZATIONS);
      this.#deps.settings.setBackgroundOrganizations(enabled.map((p) => p.organizationId));
      this.#set({ hydrated: true, profiles: profiles.map(viewProfile) });
    })().catch((error: unknown) => {
      this.#hydrating = null;
      throw error;
    });
    return this.#hydrating;
  }

  /** What the background window reported last. */
  applyRuntimeState(profiles: ViewProfile[], connections: ConnectionSnapshot[]): void {
    this.#set({ profiles, connections });
  }

  /**
   * Makes exactly `wanted` the background organizations: profiles are switched off first and on
   * after, so the host never holds more than 20 on the way.
   */
  async setBackgroundOrganizations(wanted: string[]): Promise<void> {
    const wasHydrated = this.#state.hydrated;
    await this.hydrate();
    const ids = wasHydrated ? wanted : this.#state.profiles.filter((p) => p.backgroundEnabled).map((p) => p.organizationId);
    if (ids.length > MAX_BACKGROUND_ORGANIZATIONS) throw new Error('at most 20 Organizations may be enabled');
    const profiles = await this.#deps.listProfiles();
    const known = new Set(profiles.map((p) => p.organizationId));
    if (ids.some((id) => !known.has(id))) throw new Error('unknown background Organization');
    const want = new Set(ids);
    const turnOff = profiles.filter((p) => p.backgroundEnabled && !want.has(p.organizationId));
    const turnOn = profiles.filter((p) => !p.backgroundEnabled && want.has(p.organizationId));
    for (const profile of turnOff) await this.#deps.upsertProfile({ ...profile, backgroundEnabled: false });
    for (const profile of turnOn) await this.#deps.upsertProfile({ ...profile, backgroundEnabled: true });
    this.#deps.settings.setBackgroundOrganizations(ids);
    this.#set({ profiles: this.#state.profiles.map((p) => ({ ...p, backgroundEnabled: want.has(p.organizationId) })) });
    await this.#deps.profilesChanged();
  }
}
