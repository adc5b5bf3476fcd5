import { openDB, type DBSchema, type IDBPDatabase } from 'idb';

/** One board's local copy. */
export interface BoardRecord {
  id: string;
  /** The serialized scene; "{}" when unknown. */
  content: string;
  updatedAtLocal: string;
  lastSyncedAt?: string;
  /** The content has not reached the server yet. */
  dirty: boolean;
  thumbnailDataUrl?: string;
  thumbnailDirty: boolean;
}

interface WhiteboardSchema extends DBSchema {
  boards: { key: string; value: BoardRecord; indexes: { dirty: string; updatedAtLocal: string } };
}

export const WHITEBOARD_DB_NAME = 'braxo-desktop-whiteboards-v1';

export type RecordChange = Partial<Omit<BoardRecord, 'id'>>;

/** What a push sent: the content and preview as they were read, each only when it was sent. */
export interface SentSnapshot {
  content?: string;
  thumbnailDataUrl?: string;
}

/**
 * The boards' local copies in IndexedDB. Every change is one read-merge-write transaction, so
 * two writers (a local save and a push's clear) never undo each other's fields.
 */
export class BoardStore {
  readonly #db: Promise<IDBPDatabase<WhiteboardSchema>>;
  readonly #now: () => Date;

  constructor(name = WHITEBOARD_DB_NAME, now: () => Date = () => new Date()) {
    this.#now = now;
    this.#db = openDB<WhiteboardSchema>(name, 1, {
      upgrade(db) {
        const boards = db.createObjectStore('boards', { keyPath: 'id' });
        // Boolean values are not valid index keys, so this index stays empty: `pending()` scans.
        // It is kept because copies made by earlier versions of the schema have it.
        boards.createIndex('dirty', 'dirty');
        boards.createIndex('updatedAtLocal', 'updatedAtLocal');
      },
    });
  }

  async read(id: string): Promise<BoardRecord | undefined> {
    return (await this.#db).get('boards', id);
  }

  /** The records of many boards in one transaction, for a list page's previews. */
  async readMany(ids: readonly string[]): Promise<Map<string, BoardRecord>> {
    const tx = (await this.#db).transaction('boards', 'readonly');
    const records = await Promise.all(ids.map((id) => tx.store.get(id)));
    await tx.done;
    return new Map(records.filter((record): record is BoardRecord => record !== undefined).map((record) => [record.id, record]));
  }

  /**
   * Merges a change into the stored record (or into the defaults) in one transaction. A function
   * sees the stored record and returns the change, or null to leave it as it is.
   */
  async update(id: string, change: RecordChange | ((stored: BoardRecord | undefined) => RecordChange | null)): Promise<BoardRecord | undefined> {
    const tx = (await this.#db).transaction('boards', 'readwrite');
    const stored = await tx.store.get(id);
    const patch = typeof change === 'function' ? change(stored) : change;
    if (patch === null) {
      await tx.done;
      return stored;
    }
    const merged: BoardRecord = {
      content: '{}',
      updatedAtLocal: this.#now().toISOString(),
      dirty: false,
      thumbnailDirty: false,
      ...stored,
      ...withoutUndefined(patch),
      id,
    };
    await tx.store.put(merged);
    await tx.done;
    return merged;
  }

  /**
   * After a successful push: clears `dirty` only when the stored content is still what was sent,
   * and `thumbnailDirty` only when the stored preview is still the one sent, so an edit made
   * while the push was in flight stays to be pushed.
   */
  markPushed(id: string, sent: SentSnapshot): Promise<BoardRecord | undefined> {
    return this.update(id, (stored) => {
      if (!stored) return null;
      const contentDone = sent.content !== undefined && stored.content === sent.content;
      const previewDone = sent.thumbnailDataUrl !== undefined && stored.thumbnailDataUrl === sent.thumbnailDataUrl;
      if (!contentDone && !previewDone) return null;
      const now = this.#now().toISOString();
      return {
        ...(contentDone ? { dirty: false, lastSyncedAt: now, updatedAtLocal: now } : {}),
        ...(previewDone ? { thumbnailDirty: false } : {}),
      };
    });
  }

  async remove(id: string): Promise<void> {
    await (await this.#db).delete('boards', id);
  }

  /** Every record with something not yet pushed (a scan: see the note on the `dirty` index). */
  async pending(): Promise<BoardRecord[]> {
    const found: BoardRecord[] = [];
    let cursor = await (await this.#db).transaction('boards').store.openCursor();
    while (cursor) {
      if (cursor.value.dirty || cursor.value.thumbnailDirty) found.push(cursor.value);
      cursor = await cursor.continue();
    }
    return found;
  }

  async close(): Promise<void> {
    (await this.#db).close();
  }
}

function withoutUndefined(change: RecordChange): RecordChange {
  return Object.fromEntries(Object.entries(change).filter(([, value]) => value !== undefined)) as RecordChange;
}

let shared: BoardStore | null = null;
/** The window's one store. */
export function boardStore(): BoardStore {
  shared ??= new BoardStore();
  return shared;
}
