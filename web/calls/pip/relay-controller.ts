/** The main window's flags as the host reports them. */
export interface MainWindowFlags {
  visible: boolean;
  minimized: boolean;
  focused: boolean;
}

/** The main window is away when hidden, minimised or not focused; unknown flags count as present. */
export function isAway(flags: MainWindowFlags | null): boolean {
  if (!flags) return false;
  return !flags.visible || flags.minimized || !flags.focused;
}

export const POLL_INTERVAL_MS = 1000;

export interface RelayControllerDeps {
  /** Rejects when the flags cannot be read. */
  readMainFlags(): Promise<MainWindowFlags>;
  /** Makes sure the pop-out exists and posts the current state; true when both worked. */
  showState(): Promise<boolean>;
  /** Posts `end` and hides the pop-out; never rejects. */
  end(): Promise<void>;
  /** Shows, un-minimises and focuses the main window; never rejects. */
  bringMainForward(): Promise<void>;
  onOpenChange(open: boolean): void;
  setInterval(run: () => void, ms: number): () => void;
}

/**
 * Decides when the desktop pop-out shows during a call: every second (and at once) it shows when
 * the main window is away or the user opened it by hand, and closes when the main window is back
 * in front. Rounds never overlap; a round still running when the next tick comes skips that tick.
 */
export class RelayController {
  readonly #deps: RelayControllerDeps;
  #open = false;
  #byHand = false;
  #running: Promise<void> | null = null;
  #again = false;
  #stopped = false;
  #stopTimer: (() => void) | null = null;

  constructor(deps: RelayControllerDeps) {
    this.#deps = deps;
  }

  get open(): boolean {
    return this.#open;
  }

  start(): void {
    this.#stopTimer = this.#deps.setInterval(() => void this.poll(), POLL_INTERVAL_MS);
    void this.poll();
  }

  /** The call view went away: polling stops and `end` is sent. */
  stop(): void {
    this.#stopped = true;
    this.#stopTimer?.();
    this.#stopTimer = null;
    this.#setOpen(false);
    void this.#deps.end();
  }

  /** "نمایش تماس در پنجرهٔ شناور": opens the pop-out at once and keeps it open while the main window is in front. */
  async openByHand(): Promise<void> {
    this.#byHand = true;
    if (this.#running) {
      // The round under way may have read the old flag: one more round follows it.
      this.#again = true;
      await this.#running;
      return;
    }
    await this.poll();
  }

  /** "بازگشت به تماس": the pop-out closes and the main window comes forward. */
  async expand(): Promise<void> {
    this.#byHand = false;
    this.#setOpen(false);
    await this.#deps.end();
    await this.#deps.bringMainForward();
  }

  /** One round of the rule; a round asked for while one runs is skipped. */
  poll(): Promise<void> {
    if (this.#running || this.#stopped) return Promise.resolve();
    this.#running = this.#round().finally(() => {
      this.#running = null;
      if (this.#again) {
        this.#again = false;
        void this.poll();
      }
    });
    return this.#running;
  }

  async #round(): Promise<void> {
    const flags = await this.#deps.readMainFlags().catch(() => null);
    if (this.#stopped) return;
    if (!isAway(flags) && !this.#byHand) {
      if (this.#open) {
        this.#setOpen(false);
        await this.#deps.end();
      }
      return;
    }
    const shown = await this.#deps.showState().catch(() => false);
    if (!this.#stopped) this.#setOpen(shown);
  }

  #setOpen(open: boolean): void {
    if (open === this.#open) return;
    this.#open = open;
    this.#deps.onOpenChange(open);
  }
}
