import { queryOptions, type QueryClient } from '@tanstack/react-query';
import { apiErrorStatus } from '../../core/api/api-error';
import { toast } from 'sonner';
import { listNotes, patchNote } from './api';
import type { NoteChange, StickyNote } from './model';
import { changeOverLimit, refusalReason } from './refusal';

/** Told when a note changed here was deleted elsewhere. */
export const NOTE_GONE_TEXT = 'این نوت در جای دیگری حذف شده است؛ تغییر آن ذخیره نشد.';

export const notesKey = ['/v1/sticky-notes'] as const;

export const notesQuery = () =>
  queryOptions({ queryKey: notesKey, queryFn: ({ signal }) => listNotes(signal), meta: { errorToast: true } });

/** No answer, a timeout, throttling or a server fault: worth sending again at the next round. */
export const isTransientFailure = (status: number): boolean => status === 0 || status === 408 || status === 429 || status >= 500;

export interface NoteSaverDeps {
  client: QueryClient;
  patch(id: string, change: NoteChange): Promise<StickyNote>;
  log(message: string, error: unknown): void;
  /** A note changed here was deleted elsewhere: its change could not be kept. */
  gone?(id: string): void;
}

type Listener = () => void;

/** An editor's text typed and not yet handed over; the call hands it over at once. */
export type DraftHandover = () => void;

/** Where an editor announces text it still holds, so a save round or a leave takes it first. */
export interface DraftHolder {
  holdDraft(handover: DraftHandover): () => void;
}

/**
 * The board's unsaved changes, one partial note per note, merged at once so the screen follows
 * the person, and saved in rounds. One request per note is in flight at a time; a change made
 * while it runs stays pending (its entry is removed only when it is the one that was sent) and
 * goes out as soon as the request ends if a round asked for it meanwhile. A change the server
 * refuses (or that is over its limits) stays on screen with the reason and is not sent again
 * until the person changes it or discards it.
 */
export class NoteSaver implements DraftHolder {
  readonly #deps: NoteSaverDeps;
  #pending: ReadonlyMap<string, NoteChange> = new Map();
  #refusals: ReadonlyMap<string, string> = new Map();
  /** Notes with a change the person made (a quiet re-clamp alone does not count). */
  readonly #personal = new Set<string>();
  readonly #drafts = new Set<DraftHandover>();
  readonly #inFlight = new Map<string, Promise<void>>();
  readonly #again = new Set<string>();
  readonly #listeners = new Set<Listener>();
  /** What each note's last keep-alive request carried, so a second leave event does not repeat it. */
  readonly #sentOnLeave = new Map<string, NoteChange>();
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

  /** Why a note's change was refused, by note; a new map after every change. */
  get refusals(): ReadonlyMap<string, string> {
    return this.#refusals;
  }

  /** Something the person typed or did is not on the server yet: leaving should ask. */
  get hasUnsaved(): boolean {
    return this.#drafts.size > 0 || [...this.#personal].some((id) => this.#pending.has(id));
  }

  subscribe(listener: Listener): () => void {
    this.#listeners.add(listener);
    return () => this.#listeners.delete(listener);
  }

  /** Merges a change; `quiet` marks one the board made itself (a re-clamp), which never asks on leave. */
  change(id: string, change: NoteChange, options: { quiet?: boolean } = {}): void {
    if (!options.quiet) this.#personal.add(id);
    this.#setRefusal(id, undefined);
    this.#setPending(id, { ...this.#pending.get(id), ...change });
  }

  /** Forgets a note's unsaved change (the note was deleted). */
  drop(id: string): void {
    this.#setRefusal(id, undefined);
    this.#setPending(id, undefined);
  }

  /** The person gives up a refused change: the server's note shows again. */
  discard(id: string): void {
    this.drop(id);
    void this.#deps.client.invalidateQueries({ queryKey: notesKey });
  }

  holdDraft(handover: DraftHandover): () => void {
    this.#drafts.add(handover);
    return () => {
      this.#drafts.delete(handover);
    };
  }

  /** Every editor hands over the text it still holds. */
  handOverDrafts(): void {
    for (const handover of [...this.#drafts]) handover();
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
    this.handOverDrafts();
    if (this.#held && !options.force) {
      this.#again.add('*');
      return Promise.resolve();
    }
    const rounds = [...this.#pending.keys()]
      .filter((id) => !this.#refusals.has(id))
      .map((id) => {
        const running = this.#inFlight.get(id);
        if (!running) return this.#save(id);
        this.#again.add(id);
        return running;
      });
    return Promise.all(rounds).then(() => undefined);
  }

  /**
   * The page is going away: the editors hand over their text and every change that can go is
   * sent as a keep-alive request. Nothing is marked saved after it (its answer is never seen).
   */
  sendOnLeave(send: (id: string, change: NoteChange) => boolean): void {
    this.handOverDrafts();
    for (const [id, change] of this.#pending) {
      if (this.#refusals.has(id) || this.#sentOnLeave.get(id) === change) continue;
      if (send(id, change)) this.#sentOnLeave.set(id, change);
    }
  }

  #save(id: string): Promise<void> {
    const whole = (async () => {
      for (;;) {
        const sent = this.#pending.get(id);
        this.#again.delete(id);
        if (!sent || this.#refusals.has(id)) return;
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
    const overLimit = changeOverLimit(sent);
    if (overLimit) {
      this.#setRefusal(id, overLimit);
      return;
    }
    try {
      const saved = await this.#deps.patch(id, sent);
      this.#deps.client.setQueryData<StickyNote[]>(notesKey, (notes) => notes?.map((note) => (note.id === id ? saved : note)));
      if (this.#pending.get(id) === sent) this.#setPending(id, undefined);
    } catch (error) {
      const status = apiErrorStatus(error);
      this.#deps.log('Save sticky note error:', error);
      if (isTransientFailure(status)) return;
      if (status === 404 || status === 410) {
        // Deleted elsewhere: there is no note left to keep the change in.
        this.#setPending(id, undefined);
        this.#deps.gone?.(id);
        void this.#deps.client.invalidateQueries({ queryKey: notesKey });
        return;
      }
      // Refused: the text stays with the reason until the person changes or discards it.
      if (this.#pending.get(id) === sent) this.#setRefusal(id, refusalReason(error));
    }
  }

  #setRefusal(id: string, reason: string | undefined): void {
    if (this.#refusals.get(id) === reason) return;
    const next = new Map(this.#refusals);
    if (reason === undefined) next.delete(id);
    else next.set(id, reason);
    this.#refusals = next;
    this.#notify();
  }

  #setPending(id: string, change: NoteChange | undefined): void {
    const next = new Map(this.#pending);
    if (change) next.set(id, change);
    else {
      next.delete(id);
      this.#personal.delete(id);
      this.#sentOnLeave.delete(id);
    }
    this.#pending = next;
    this.#notify();
  }

  #notify(): void {
    for (const listener of this.#listeners) listener();
  }
}

const savers = new WeakMap<QueryClient, NoteSaver>();

/** The one saver of a query client (one per signed-in organization), shared by the board and the side list. */
export function noteSaverFor(client: QueryClient): NoteSaver {
  let saver = savers.get(client);
  if (!saver) {
    saver = new NoteSaver({
      client,
      patch: patchNote,
      log: (message, error) => console.error(message, error),
      gone: () => toast.error(NOTE_GONE_TEXT),
    });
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
