import type { DisplayModel } from '../ipc/notification-model';
import type { PresentationHandle, Presenter } from '../engine/engine-types';

/** A presenter that keeps what is on screen, in order. */
export class FakePresenter implements Presenter {
  readonly onScreen = new Map<string, DisplayModel>();
  presented = 0;
  #next = 0;

  async present(model: DisplayModel): Promise<PresentationHandle> {
    this.presented += 1;
    const id = `p${++this.#next}`;
    this.onScreen.set(id, model);
    return { id };
  }

  async update(handle: PresentationHandle, model: DisplayModel): Promise<void> {
    this.onScreen.set(handle.id, model);
  }

  async dismiss(handle: PresentationHandle): Promise<void> {
    this.onScreen.delete(handle.id);
  }

  models(): DisplayModel[] {
    return [...this.onScreen.values()];
  }
}
