import type { PopupPosition } from '../engine/desktop-settings';
import type { PresentationHandle, Presenter } from '../engine/engine-types';
import { sanitizedDisplayModelSchema, type DisplayModel, type NotificationAction } from '../ipc/notification-model';
import type { RendererToServiceMessage } from '../ipc/ipc-messages';
import type { ToastRenderer } from './toast-renderer';

export const READY_TIMEOUT_MS = 8000;
export const WINDOW_ATTEMPTS = 2;

export type LockState = 'unknown' | 'locked' | 'unlocked';

interface Pending {
  model: DisplayModel;
  heldBack: boolean;
  sounded: boolean;
}

export interface ToastPresenterOptions {
  renderer: ToastRenderer;
  fallback(title: string, body: string): Promise<void>;
  sound: { play(): void };
  soundEnabled(): boolean;
  actions: { dispatch(action: NotificationAction): Promise<void> };
  onClosed(id: string): void;
  lockState: LockState;
  popupPosition(): PopupPosition;
  theme(): 'dark' | 'light';
  newId?(): string;
  readyTimeoutMs?: number;
}

function fallbackText(model: DisplayModel): { title: string; body: string } {
  const preview = model.preview;
  const body =
    preview.level === 'sender-and-preview'
      ? `${preview.senderName}: ${preview.excerpt}`
      : preview.level === 'sender-only'
        ? preview.senderName
        : preview.organizationName;
  return { title: model.organizationName, body };
}

/**
 * Shows the engine's presentations in the toast window: holds them back while the screen is
 * not unlocked and sums them up per organization at unlock, brings the window (back) up on
 * demand, and falls back to OS notifications when it will not come up twice in a row.
 */
export class ToastPresenter implements Presenter {
  readonly #o: ToastPresenterOptions;
  readonly #pending = new Map<string, Pending>();
  readonly #acted = new Set<string>();
  readonly #fellBack = new Set<string>();
  #lock: LockState;
  #ready = false;
  #epoch = 0;
  #recovery: Promise<void> | null = null;
  #readyWaiter: (() => void) | null = null;
  // The shell can only hide the toast window, so a re-created window is the same page, which
  // says `ready` only once: having said it (and no `error` since), it is ready again.
  #pageSaidReady = false;
  // A window this presenter did not make comes from an earlier service page (reloaded since),
  // whose toast page said `ready` to that page and will not say it again.
  #madeWindow = false;
  #disposed = false;

  constructor(options: ToastPresenterOptions) {
    this.#o = options;
    this.#lock = options.lockState;
  }

  get lockState(): LockState {
    return this.#lock;
  }

  #playOnce(id: string): void {
    const pending = this.#pending.get(id);
    if (!pending || pending.sounded) return;
    pending.sounded = true;
    if (this.#o.soundEnabled()) this.#o.sound.play();
  }

  async present(model: DisplayModel): Promise<PresentationHandle> {
    const valid = sanitizedDisplayModelSchema.parse(model);
    const id = this.#o.newId?.() ?? crypto.randomUUID();
    const unlocked = this.#lock === 'unlocked';
    this.#pending.set(id, { model: valid, heldBack: !unlocked, sounded: false });
    if (unlocked) {
      this.#playOnce(id);
      await this.#deliver(id, 'present');
    }
    return { id };
  }

  async update(handle: PresentationHandle, model: DisplayModel): Promise<void> {
    const pending = this.#pending.get(handle.id);
    if (!pending) return;
    pending.model = sanitizedDisplayModelSchema.parse(model);
    if (this.#lock === 'unlocked') await this.#deliver(handle.id, 'update');
  }

  async dismiss(handle: PresentationHandle): Promise<void> {
    this.#pending.delete(handle.id);
    if (this.#ready) await this.#o.renderer.send({ version: 1, type: 'dismiss', presentationId: handle.id }).catch(() => undefined);
  }

  async clear(): Promise<void> {
    this.#pending.clear();
    if (this.#ready) await this.#o.renderer.send({ version: 1, type: 'clear' }).catch(() => undefined);
  }

  async #deliver(id: string, type: 'present' | 'update'): Promise<void> {
    const pending = this.#pending.get(id);
    if (!pending) return;
    if (!this.#ready) return this.#recover();
    try {
      await this.#o.renderer.send({ version: 1, type, presentationId: id, model: pending.model });
    } catch {
      this.#ready = false;
      await this.#recover();
    }
  }

  #recover(): Promise<void> {
    if (this.#lock !== 'unlocked' || this.#disposed) return Promise.resolve();
    if (!this.#recovery) {
      this.#recovery = this.#runRecovery(this.#epoch).finally(() => {
        this.#recovery = null;
      });
    }
    return this.#recovery;
  }

  async #runRecovery(epoch: number): Promise<void> {
    const stillValid = () => epoch === this.#epoch && this.#lock === 'unlocked' && !this.#disposed;
    for (let attempt = 0; attempt < WINDOW_ATTEMPTS; attempt += 1) {
      this.#ready = false;
      try {
        await this.#o.renderer.destroy();
        const ready = new Promise<void>((resolve) => {
          this.#readyWaiter = resolve;
        });
        const keptPageWasReady = this.#pageSaidReady || !this.#madeWindow;
        this.#pageSaidReady = false;
        const creation = await this.#o.renderer.create(this.#o.popupPosition(), this.#o.theme());
        this.#madeWindow = true;
        if (creation === 'reused' && keptPageWasReady) void this.handleRendererMessage({ version: 1, type: 'ready' });
        let timer: ReturnType<typeof setTimeout> | undefined;
        const timedOut = new Promise<'timeout'>((resolve) => {
          timer = setTimeout(() => resolve('timeout'), this.#o.readyTimeoutMs ?? READY_TIMEOUT_MS);
        });
        const outcome = await Promise.race([ready.then(() => 'ready' as const), timedOut]);
        clearTimeout(timer);
        this.#readyWaiter = null;
        if (outcome === 'ready' && this.#ready && stillValid()) {
          for (const [id, pending] of this.#pending) {
            await this.#o.renderer.send({ version: 1, type: 'present', presentationId: id, model: pending.model });
          }
          return;
        }
      } catch {
        // counts as a failed attempt
      }
      await this.#o.renderer.destroy().catch(() => undefined);
      if (epoch !== this.#epoch) return;
    }
    if (!stillValid()) return;
    for (const [id, pending] of [...this.#pending]) {
      if (this.#fellBack.has(id)) continue;
      const { title, body } = fallbackText(pending.model);
      try {
        await this.#o.fallback(title, body);
        this.#fellBack.add(id);
        this.#pending.delete(id);
      } catch {
        // stays pending
      }
    }
  }

  async handleRendererMessage(message: RendererToServiceMessage): Promise<void> {
    switch (message.type) {
      case 'ready':
        this.#pageSaidReady = true;
        this.#ready = this.#lock === 'unlocked';
        this.#readyWaiter?.();
        return;
      case 'error':
        this.#pageSaidReady = false;
        this.#ready = false;
        await this.#recover();
        return;
      case 'dismiss':
        this.#pending.delete(message.presentationId);
        this.#o.onClosed(message.presentationId);
        return;
      case 'action': {
        const id = message.presentationId;
        if (this.#acted.has(id)) return;
        const pending = this.#pending.get(id);
        const action = pending?.model.actions.find((candidate) => candidate.type === message.action);
        if (!pending || !action) return;
        this.#acted.add(id);
        this.#pending.delete(id);
        // Released now, not after the main window answers: until then the engine would merge
        // new events of that conversation into a presentation that is no longer here.
        this.#o.onClosed(id);
        try {
          await this.#o.actions.dispatch(action);
        } catch {
          return;
        }
        if (message.action === 'open-target') {
          const markRead = pending.model.actions.find((candidate) => candidate.type === 'mark-read');
          if (markRead) await this.#o.actions.dispatch(markRead).catch(() => undefined);
        }
        if (this.#ready) await this.#o.renderer.send({ version: 1, type: 'dismiss', presentationId: id }).catch(() => undefined);
        return;
      }
    }
  }

  async setLockState(state: LockState): Promise<void> {
    const previous = this.#lock;
    if (state === previous) return;
    this.#lock = state;
    if (state !== 'unlocked') {
      this.#epoch += 1;
      for (const pending of this.#pending.values()) pending.heldBack = true;
      if (this.#ready) await this.#o.renderer.send({ version: 1, type: 'clear' }).catch(() => undefined);
      this.#ready = false;
      this.#readyWaiter?.();
      await this.#o.renderer.destroy().catch(() => undefined);
      return;
    }
    this.#collapseHeldBack();
    for (const id of this.#pending.keys()) this.#playOnce(id);
    await this.#recover();
    if (!this.#ready && this.#pending.size > 0) await this.#recover();
  }

  #collapseHeldBack(): void {
    const firstByOrganization = new Map<string, Pending>();
    for (const [id, pending] of [...this.#pending]) {
      if (!pending.heldBack) continue;
      pending.heldBack = false;
      const first = firstByOrganization.get(pending.model.organizationId);
      if (!first) {
        firstByOrganization.set(pending.model.organizationId, pending);
        continue;
      }
      first.model = { ...first.model, count: Math.min(10000, first.model.count + pending.model.count) };
      first.model.eventIds = [...first.model.eventIds, ...pending.model.eventIds].slice(-100);
      first.sounded = first.sounded && pending.sounded;
      this.#pending.delete(id);
      this.#o.onClosed(id);
    }
    for (const first of firstByOrganization.values()) {
      const { expiresAt: _gone, ...model } = first.model;
      first.model = {
        ...model,
        kind: 'overflow',
        preview: { level: 'organization-only', organizationName: model.organizationName },
        actions: model.actions.filter((action) => action.type === 'open-target'),
      };
    }
  }

  async prepare(): Promise<void> {
    if (this.#lock === 'unlocked') await this.#recover();
  }

  async dispose(): Promise<void> {
    this.#disposed = true;
    this.#readyWaiter?.();
    await this.#recovery?.catch(() => undefined);
    await this.#o.renderer.destroy().catch(() => undefined);
  }
}
