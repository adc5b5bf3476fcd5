import { queryOptions, type QueryClient } from '@tanstack/react-query';
import { apiErrorStatus } from '../../core/api/api-error';
import { listNotes, patchNote } from './api';
import type { NoteChange, StickyNote } from './model';

export const notesKey = ['/v1/sticky-notes'] as const;

export const notesQuery = () =>
  queryOptions({ queryKey: notesKey, queryFn: ({ signal }) => listNotes(signal), meta: { errorToast: true } });

/** No answer, a timeout, throttling or a server fault: worth sending again at the next round. */
export const isTransientFailure = (status: number): boolean => status === 0 || status === 408 || status === 429 || status >= 500;

export interface NoteSaverDeps {
  client: QueryClient;
  patch(id: string, change: NoteChange): Promise<StickyNote>;
  log(message: string, error: unknown): void;
}

type Listener = () => void;

/**
 * The board's unsaved changes, one partial note per note, merged at once so the screen follows
 * the person, and saved in rounds. One request per note is in flight at a time; a change made
 * while it runs stays pending (its entry is removed only when it is the one that was sent) and
 * goes out as soon as the request ends if a round asked for it meanwhile.
 */
export class NoteSaver {
  readonly #deps: NoteSaverDeps;
  #pending: ReadonlyMap<string, NoteChange> = new Map();
  readonly #inFlight = new Map<string, Promise<void>>();
  readonly #again = new Set<string>();
  readonly #listeners = new Set<Listener>();
  #held = false;

  constructor(deps: NoteSaverDeps) {
    this.#deps = deps;
  }

  get pending(): ReadonlyMap<string, NoteChange> {
    return this.#pending;
  }

  get hasPending(): boolean {
    return this.#pending.size > 0;
  }

  subscribe(listener: Listener): () => void {
    this.#listeners.add(listener);
    return () => this.#listeners.delete(listener);
  }

  change(id: string, change: NoteChange): void {
    this.#setPending(id, { ...this.#pending.get(id), ...change });
  }

  /** Forgets a note's unsaved change (the note was deleted). */
  drop(id: string): void {
    this.#setPending(id, undefined);
  }

  /** While held (a drag in progress), rounds wait; the round asked for meanwhile runs on release. */
  hold(held: boolean): void {
    const wasHeld = this.#held;
    this.#held = held;
    if (wasHeld && !held && this.#again.has('*')) {
      this.#again.delete('*');
      void this.flush();
    }
  }

  /** Sends every pending change not already on its way; resolves when they (and any follow-up) are answered. */
  flush(options: { force?: boolean } = {}): Promise<void> {
    if (this.#held && !options.force) {
      this.#again.add('*');
      return Promise.resolve();
    }
    const rounds = [...this.#pending.keys()].map((id) => {
      const running = this.#inFlight.get(id);
      if (!running) return this.#save(id);
      this.#again.add(id);
      return running;
    });
    return Promise.all(rounds).then(() => undefined);
  }

  #save(id: string): Promise<void> {
    const whole = (async () => {
      for (;;) {
        const sent = this.#pending.get(id);
        this.#again.delete(id);
        if (!sent) return;
        await this.#send(id, sent);
        if (!this.#again.has(id)) return;
      }
    })().finally(() => {
      this.#again.delete(id);
      this.#inFlight.delete(id);
    });
    this.#inFlight.set(id, whole);
    return whole;
  }

  async #send(id: string, sent: NoteChange): Promise<void> {
    try {
      const saved = await this.#deps.patch(id, sent);
      this.#deps.client.setQueryData<StickyNote[]>(notesKey, (notes) => notes?.map((note) => (note.id === id ? saved : note)));
      if (this.#pending.get(id) === sent) this.#setPending(id, undefined);
    } catch (error) {
      const status = apiErrorStatus(error);
      this.#deps.log('Save sticky note error:', error);
      if (isTransientFailure(status)) return;
      // Deleted elsewhere or refused: keeping it would retry and ask before every leave forever.
      if (status === 404 || status === 410 || this.#pending.get(id) === sent) this.#setPending(id, undefined);
      void this.#deps.client.invalidateQueries({ queryKey: notesKey });
    }
  }

  #setPending(id: string, change: NoteChange | undefined): void {
    const next = new Map(this.#pending);
    if (change) next.set(id, change);
    else next.delete(id);
    this.#pending = next;
    for (const listener of this.#listeners) listener();
  }
}

const savers = new WeakMap<QueryClient, NoteSaver>();

/** The one saver of a query client (one per signed-in organization), shared by the board and the side list. */
export function noteSaverFor(client: QueryClient): NoteSaver {
  let saver = savers.get(client);
  if (!saver) {
    saver = new NoteSaver({ client, patch: patchNote, log: (message, error) => console.error(message, error) });
    savers.set(client, saver);
  }
  return saver;
}

/** The server's notes with the unsaved changes laid over them. */
export function mergedNotes(notes: readonly StickyNote[], pending: ReadonlyMap<string, NoteChange>): StickyNote[] {
  return notes.map((note) => {
    const change = pending.get(note.id);
    return change ? { ...note, ...change } : note;
  });
}

/** Takes the note off the chat message that was deleted; failures are only logged by the saver. */
export async function unlinkNotesOfMessage(client: QueryClient, messageId: string): Promise<void> {
  let notes: StickyNote[];
  try {
    notes = await client.ensureQueryData(notesQuery());
  } catch (error) {
    console.error('Unlink sticky note error:', error);
    return;
  }
  const saver = noteSaverFor(client);
  const linked = mergedNotes(notes, saver.pending).filter((note) => note.chatLinkedMessageId === messageId);
  for (const note of linked) saver.change(note.id, { chatLinkedConversationId: null, chatLinkedMessageId: null });
  if (linked.length > 0) await saver.flush({ force: true });
}
