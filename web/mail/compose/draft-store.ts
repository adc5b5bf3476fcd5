import { apiErrorCode, isApiError } from '../../core/api/api-error';

/** What a draft holds, read from the form and the editor at the moment it is needed. */
export interface DraftFields {
  subject: string;
  content: string;
  to: string[];
  cc: string[];
  bcc: string[];
  tags: string[];
  attachmentIds: string[];
}

/** What the server answers for a stored draft. */
export interface SavedDraft {
  id: string;
  version: number;
  updatedAt: string;
}

/** The two draft calls: create a draft, or change one from the version last received. */
export interface DraftServer {
  create(fields: DraftFields): Promise<SavedDraft>;
  update(id: string, fields: DraftFields, version: number): Promise<SavedDraft>;
}

export interface DraftConflict {
  message: string;
  currentVersion: number | null;
}

export interface DraftState {
  draftId: string | null;
  status: 'draft' | 'sent';
  version: number | null;
  /** The version the next change is made from. */
  savedVersion: number | null;
  updatedAt: string | null;
  snapshot: DraftFields | null;
  dirty: boolean;
  revision: number;
  autosaveEnabled: boolean;
  conflict: DraftConflict | null;
  lastSavedAt: Date | null;
  saving: boolean;
}

export const CONFLICT_MESSAGE = 'نسخه پیش‌نویس با سرور مطابقت ندارد.';

const newState = (): DraftState => ({
  draftId: null,
  status: 'draft',
  version: null,
  savedVersion: null,
  updatedAt: null,
  snapshot: null,
  dirty: false,
  revision: 0,
  autosaveEnabled: true,
  conflict: null,
  lastSavedAt: null,
  saving: false,
});

const isEmptyContent = (html: string) => html.replace(/<p>\s*<\/p>/g, '').replace(/<[^>]*>/g, '').trim() === '';

/** A draft with nothing in it: no text, no subject, no "to" recipient and no attachment. */
export function isEmptyDraft(fields: DraftFields): boolean {
  return isEmptyContent(fields.content) && fields.subject.trim() === '' && fields.to.length === 0 && fields.attachmentIds.length === 0;
}

const sameFields = (a: DraftFields, b: DraftFields) => JSON.stringify(a) === JSON.stringify(b);

interface Waiter {
  resolve(): void;
  reject(error: unknown): void;
}

/**
 * The editing state of one draft and its saving to the server. One save runs at a time; asks
 * made meanwhile merge into one waiting save, which reads the draft, its id and its version only
 * when it starts, so a draft is created once and changed from the version the running save got
 * back. A save counts the draft clean only when no edit was made while it ran. Fields are read
 * through `read` at the moment of each save, never from an earlier poll.
 */
export class DraftStore {
  #state: DraftState = newState();
  readonly #listeners = new Set<() => void>();
  #waiting: Waiter[] | null = null;
  #running: Promise<void> | null = null;

  constructor(
    private readonly server: DraftServer,
    private readonly read: () => DraftFields,
    private readonly onClean: () => void = () => {},
    private readonly now: () => Date = () => new Date(),
  ) {}

  get state(): DraftState {
    return this.#state;
  }

  subscribe = (listener: () => void): (() => void) => {
    this.#listeners.add(listener);
    return () => this.#listeners.delete(listener);
  };

  getSnapshot = (): DraftState => this.#state;

  #set(change: Partial<DraftState>): void {
    this.#state = { ...this.#state, ...change };
    for (const listener of this.#listeners) listener();
  }

  /** A new, clean draft. */
  reset(): void {
    this.#set(newState());
  }

  /** A draft from the server: its id, version and time, clean. */
  load(draft: SavedDraft): void {
    this.#set({ ...newState(), draftId: draft.id, version: draft.version, savedVersion: draft.version, updatedAt: draft.updatedAt });
  }

  /** A draft brought back from the safety copy: dirty until saved or sent. */
  restore(draftId: string | null, version: number | null): void {
    this.#set({ ...newState(), draftId, version, savedVersion: version, dirty: true, revision: 1 });
  }

  /** Every edit: the revision moves and the draft is dirty. Cheap enough for each keystroke. */
  markEdited(): void {
    if (this.#state.status === 'sent') return;
    const revision = this.#state.revision + 1;
    if (this.#state.dirty) this.#state = { ...this.#state, revision };
    else this.#set({ dirty: true, revision });
  }

  /** A refusal of this draft's version (by a save or a send) is kept as the conflict. */
  recordFailure(error: unknown): void {
    if (apiErrorCode(error) !== 'VERSION_CONFLICT') return;
    const current = isApiError(error) ? (error.problem?.currentVersion ?? null) : null;
    this.#set({ conflict: { message: CONFLICT_MESSAGE, currentVersion: typeof current === 'number' ? current : null } });
  }

  dismissConflict(): void {
    this.#set({ conflict: null });
  }

  markSent(): void {
    this.#set({ status: 'sent', autosaveEnabled: false, dirty: false, conflict: null, saving: false });
  }

  /** Resolves once no save runs or waits (whether they succeeded or not). */
  async settled(): Promise<void> {
    while (this.#running) await this.#running.catch(() => {});
  }

  /**
   * Saves the draft to the server. Resolves when the save covering this call's edits has ended;
   * rejects with its failure (a version conflict is recorded in the state as well).
   */
  save(): Promise<void> {
    return new Promise<void>((resolve, reject) => {
      const state = this.#state;
      if (!state.autosaveEnabled || state.status === 'sent') return resolve();
      if (this.#running) {
        (this.#waiting ??= []).push({ resolve, reject });
        return;
      }
      const fields = this.read();
      if (state.draftId === null && isEmptyDraft(fields)) return resolve();
      this.#running = this.#run(fields, [{ resolve, reject }]).finally(() => {
        this.#running = null;
      });
    });
  }

  /** Runs saves until no caller waits; never rejects (each caller hears of its own save). */
  async #run(first: DraftFields, firstCallers: Waiter[]): Promise<void> {
    this.#set({ saving: true });
    let fields = first;
    let covering = firstCallers;
    try {
      for (;;) {
        const revision = this.#state.revision;
        const { draftId, savedVersion } = this.#state;
        let saved: SavedDraft;
        try {
          saved = draftId === null ? await this.server.create(fields) : await this.server.update(draftId, fields, savedVersion ?? 1);
        } catch (error) {
          this.recordFailure(error);
          for (const waiter of [...covering, ...this.#takeWaiting()]) waiter.reject(error);
          return;
        }
        if (this.#state.status !== 'sent') {
          const clean = this.#state.revision === revision;
          this.#set({
            draftId: saved.id,
            version: saved.version,
            savedVersion: saved.version,
            updatedAt: saved.updatedAt,
            snapshot: fields,
            lastSavedAt: this.now(),
            dirty: !clean,
          });
          if (clean) this.onClean();
        }
        for (const waiter of covering) waiter.resolve();
        const waiting = this.#takeWaiting();
        if (waiting.length === 0) return;
        const next = this.read();
        if (this.#state.status === 'sent' || (this.#state.revision === revision && sameFields(next, fields))) {
          for (const waiter of waiting) waiter.resolve();
          return;
        }
        fields = next;
        covering = waiting;
      }
    } finally {
      this.#set({ saving: false });
    }
  }

  #takeWaiting(): Waiter[] {
    const waiting = this.#waiting ?? [];
    this.#waiting = null;
    return waiting;
  }
}
