import type { DisplayModel } from '../ipc/notification-model';
import type { PresentationHandle, Presenter } from './engine-types';
import { MAX_ORDINARY_PRESENTATIONS } from './notification-engine';

interface Waiting {
  model: DisplayModel;
  resolve(handle: PresentationHandle): void;
  reject(error: Error): void;
}

/**
 * Shares the screen between the engines of all organizations: at most three ordinary
 * presentations shown or being created at once; further requests wait their turn.
 */
export class PresentationCoordinator {
  readonly #presenter: Presenter;
  readonly #ordinary = new Map<string, string>();
  readonly #rings = new Map<string, string>();
  readonly #waiting: Waiting[] = [];
  #creating = 0;
  #disposed = false;

  constructor(presenter: Presenter) {
    this.#presenter = presenter;
  }

  async present(model: DisplayModel): Promise<PresentationHandle> {
    if (this.#disposed) throw new Error('Presentation coordinator disposed');
    if (model.kind === 'ring') {
      const handle = await this.#presenter.present(model);
      this.#rings.set(handle.id, model.organizationId);
      return handle;
    }
    if (this.#ordinary.size + this.#creating < MAX_ORDINARY_PRESENTATIONS) return this.#create(model);
    return new Promise((resolve, reject) => this.#waiting.push({ model, resolve, reject }));
  }

  async #create(model: DisplayModel): Promise<PresentationHandle> {
    this.#creating += 1;
    try {
      const handle = await this.#presenter.present(model);
      this.#ordinary.set(handle.id, model.organizationId);
      return handle;
    } finally {
      this.#creating -= 1;
    }
  }

  update(handle: PresentationHandle, model: DisplayModel): Promise<void> {
    return this.#presenter.update(handle, model);
  }

  async dismiss(handle: PresentationHandle): Promise<void> {
    this.release(handle.id);
    await this.#presenter.dismiss(handle);
  }

  /** A presentation ended (closed here or by the user): its slot goes to the next in line. */
  release(id: string): void {
    this.#rings.delete(id);
    if (!this.#ordinary.delete(id)) return;
    const next = this.#waiting.shift();
    if (next) this.#create(next.model).then(next.resolve, next.reject);
  }

  async clearOrganization(organizationId: string): Promise<void> {
    for (let i = this.#waiting.length - 1; i >= 0; i -= 1) {
      if (this.#waiting[i]!.model.organizationId !== organizationId) continue;
      this.#waiting.splice(i, 1)[0]!.reject(new Error('Organization notification identity changed'));
    }
    for (const [id, owner] of [...this.#ordinary, ...this.#rings]) {
      if (owner === organizationId) await this.dismiss({ id }).catch(() => undefined);
    }
  }

  /** One engine's view, which refuses models of another organization. */
  viewFor(organizationId: string): Presenter {
    const check = (model: DisplayModel) => {
      if (model.organizationId !== organizationId) throw new Error('Organization mismatch');
    };
    return {
      present: async (model) => (check(model), this.present(model)),
      update: async (handle, model) => (check(model), this.update(handle, model)),
      dismiss: (handle) => this.dismiss(handle),
    };
  }

  async dispose(): Promise<void> {
    this.#disposed = true;
    for (const waiting of this.#waiting.splice(0)) waiting.reject(new Error('Presentation coordinator disposed'));
    for (const id of [...this.#ordinary.keys(), ...this.#rings.keys()]) await this.dismiss({ id }).catch(() => undefined);
  }
}
