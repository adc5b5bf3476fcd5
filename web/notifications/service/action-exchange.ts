import type { NotificationAction } from '../ipc/notification-model';
import type { ServiceToMainMessage } from '../ipc/ipc-messages';

export const ACTION_TIMEOUT_MS = 10_000;

interface Waiting {
  resolve(): void;
  reject(error: Error): void;
  timer: ReturnType<typeof setTimeout>;
}

/** Carries a click to the main window and waits for its answer, matched by request ID. */
export class ActionExchange {
  readonly #send: (message: ServiceToMainMessage) => Promise<void>;
  readonly #newId: () => string;
  readonly #waiting = new Map<string, Waiting>();
  #disposed = false;

  constructor(send: (message: ServiceToMainMessage) => Promise<void>, newId: () => string = () => crypto.randomUUID()) {
    this.#send = send;
    this.#newId = newId;
  }

  dispatch(action: NotificationAction): Promise<void> {
    if (this.#disposed) return Promise.reject(new Error('Notification action handshake disposed'));
    const requestId = this.#newId();
    if (this.#waiting.has(requestId)) return Promise.reject(new Error('Duplicate notification action request id'));
    return new Promise<void>((resolve, reject) => {
      const timer = setTimeout(() => {
        this.#waiting.delete(requestId);
        reject(new Error('Notification main window not ready'));
      }, ACTION_TIMEOUT_MS);
      this.#waiting.set(requestId, { resolve, reject, timer });
      this.#send({ version: 1, type: 'action', requestId, action }).catch((error: unknown) => {
        clearTimeout(timer);
        this.#waiting.delete(requestId);
        reject(error instanceof Error ? error : new Error('Notification action delivery failed'));
      });
    });
  }

  answer(requestId: string, result: 'handled' | 'cancelled'): void {
    const waiting = this.#waiting.get(requestId);
    if (!waiting) return;
    clearTimeout(waiting.timer);
    this.#waiting.delete(requestId);
    if (result === 'handled') waiting.resolve();
    else waiting.reject(new Error('Notification action cancelled'));
  }

  dispose(): void {
    this.#disposed = true;
    for (const waiting of this.#waiting.values()) {
      clearTimeout(waiting.timer);
      waiting.reject(new Error('Notification action handshake disposed'));
    }
    this.#waiting.clear();
  }
}
