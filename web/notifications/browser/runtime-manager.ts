/** What an owner tab runs while it leads; `stop` ends its stream, engine and presenter. */
export interface OwnerRuntime {
  stop(): void;
}

export interface RuntimeManagerOptions {
  /** Builds and starts a runtime; `isCurrent` turns false once it is no longer wanted. */
  create(isCurrent: () => boolean): Promise<OwnerRuntime>;
  setTimer?(task: () => void, ms: number): () => void;
  onError?(error: unknown): void;
}

export const retryDelay = (failures: number) => Math.min(1000 * 2 ** (failures - 1), 30_000);

/**
 * Runs the notification runtime in the tab that leads, and only there: a failed start is torn
 * down and tried again after 1 s, 2 s, 4 s … up to 30 s; losing leadership stops it.
 */
export class RuntimeManager {
  readonly #o: RuntimeManagerOptions;
  #generation = 0;
  #runtime: OwnerRuntime | null = null;
  #failures = 0;
  #cancelRetry: (() => void) | null = null;
  #disposed = false;

  constructor(options: RuntimeManagerOptions) {
    this.#o = options;
  }

  setLeader(leader: boolean): void {
    if (this.#disposed) return;
    this.#stop();
    if (leader) void this.#run();
  }

  dispose(): void {
    this.#disposed = true;
    this.#stop();
  }

  #stop(): void {
    this.#generation += 1;
    this.#cancelRetry?.();
    this.#cancelRetry = null;
    this.#runtime?.stop();
    this.#runtime = null;
  }

  async #run(): Promise<void> {
    const generation = this.#generation;
    const isCurrent = () => !this.#disposed && generation === this.#generation;
    try {
      const runtime = await this.#o.create(isCurrent);
      if (!isCurrent()) {
        runtime.stop();
        return;
      }
      this.#runtime = runtime;
      this.#failures = 0;
    } catch (error) {
      if (!isCurrent()) return;
      this.#o.onError?.(error);
      this.#failures += 1;
      const setTimer = this.#o.setTimer ?? ((task, ms) => {
        const timer = setTimeout(task, ms);
        return () => clearTimeout(timer);
      });
      this.#cancelRetry = setTimer(() => {
        this.#cancelRetry = null;
        if (isCurrent()) void this.#run();
      }, retryDelay(this.#failures));
    }
  }
}
