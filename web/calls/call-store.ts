import { useSyncExternalStore } from 'react';
import type { ActiveCall, CallExitNotice, CallIntent, IncomingRing, RingProgressEntry } from './model';

type Listener = () => void;

/** One observable value: read, written and watched by the controller and the call views. */
export class Atom<T> {
  #value: T;
  readonly #listeners = new Set<Listener>();

  constructor(value: T) {
    this.#value = value;
  }

  get = (): T => this.#value;

  set(value: T): void {
    if (Object.is(value, this.#value)) return;
    this.#value = value;
    for (const listener of [...this.#listeners]) listener();
  }

  update(change: (value: T) => T): void {
    this.set(change(this.#value));
  }

  subscribe = (listener: Listener): (() => void) => {
    this.#listeners.add(listener);
    return () => this.#listeners.delete(listener);
  };
}

export function useAtom<T>(atom: Atom<T>): T {
  return useSyncExternalStore(atom.subscribe, atom.get, atom.get);
}

export interface LiveRoomEntry {
  conversationId: string | null;
  participantIds: readonly string[];
}

export type LiveRoomAction =
  | { type: 'replace'; liveRoomId: string; conversationId: string | null; participantIds: readonly string[] }
  | { type: 'join'; liveRoomId: string; conversationId: string | null; personId: string }
  | { type: 'leave'; liveRoomId: string; personId: string }
  | { type: 'end'; liveRoomId: string }
  | { type: 'clearConversation'; conversationId: string };

/** Who is in which room, as far as this window knows; changed only through the five actions. */
export function reduceLiveRooms(rooms: ReadonlyMap<string, LiveRoomEntry>, action: LiveRoomAction): ReadonlyMap<string, LiveRoomEntry> {
  const next = new Map(rooms);
  switch (action.type) {
    case 'replace':
      for (const [id, entry] of rooms) if (entry.conversationId === action.conversationId) next.delete(id);
      next.set(action.liveRoomId, { conversationId: action.conversationId, participantIds: [...action.participantIds] });
      return next;
    case 'join': {
      const entry = rooms.get(action.liveRoomId);
      if (entry?.participantIds.includes(action.personId)) return rooms;
      next.set(action.liveRoomId, {
        conversationId: entry ? entry.conversationId : action.conversationId,
        participantIds: [...(entry?.participantIds ?? []), action.personId],
      });
      return next;
    }
    case 'leave': {
      const entry = rooms.get(action.liveRoomId);
      if (!entry || !entry.participantIds.includes(action.personId)) return rooms;
      next.set(action.liveRoomId, { ...entry, participantIds: entry.participantIds.filter((p) => p !== action.personId) });
      return next;
    }
    case 'end':
      if (!rooms.has(action.liveRoomId)) return rooms;
      next.delete(action.liveRoomId);
      return next;
    case 'clearConversation':
      for (const [id, entry] of rooms) if (entry.conversationId === action.conversationId) next.delete(id);
      return next.size === rooms.size ? rooms : next;
  }
}

/** The main window's shared call state. */
export class CallStore {
  readonly callIntent = new Atom<CallIntent | null>(null);
  readonly activeCall = new Atom<ActiveCall | null>(null);
  readonly incomingRings = new Atom<readonly IncomingRing[]>([]);
  readonly ringProgress = new Atom<readonly RingProgressEntry[]>([]);
  readonly callExitNotice = new Atom<CallExitNotice | null>(null);
  readonly liveRooms = new Atom<ReadonlyMap<string, LiveRoomEntry>>(new Map());

  /** Sets the active call and keeps only the ring progress of its room. */
  setActiveCall(call: ActiveCall | null): void {
    this.activeCall.set(call);
    this.ringProgress.update((entries) => {
      const kept = call ? entries.filter((entry) => entry.liveRoomId === call.liveRoomId) : [];
      return kept.length === entries.length ? entries : kept;
    });
  }

  dispatchLiveRooms(action: LiveRoomAction): void {
    this.liveRooms.update((rooms) => reduceLiveRooms(rooms, action));
  }

  addRing(ring: IncomingRing): void {
    this.incomingRings.update((rings) => (rings.some((r) => r.liveRoomId === ring.liveRoomId) ? rings : [...rings, ring]));
  }

  dropRing(liveRoomId: string): void {
    this.incomingRings.update((rings) => (rings.some((r) => r.liveRoomId === liveRoomId) ? rings.filter((r) => r.liveRoomId !== liveRoomId) : rings));
  }

  dropRingsOfConversation(conversationId: string): void {
    this.incomingRings.update((rings) =>
      rings.some((r) => r.conversationId === conversationId) ? rings.filter((r) => r.conversationId !== conversationId) : rings,
    );
  }

  /** Records a callee's ring state; the first final state wins. */
  recordRingProgress(entry: RingProgressEntry): void {
    this.ringProgress.update((entries) => {
      const index = entries.findIndex((e) => e.liveRoomId === entry.liveRoomId && e.userId === entry.userId);
      if (index < 0) return [...entries, entry];
      if (entries[index]!.state !== 'ringing' || entries[index]!.state === entry.state) return entries;
      return entries.map((e, i) => (i === index ? entry : e));
    });
  }

  /** Every participant of every known room, plus the user while in a call. */
  busyUserIds(currentUserId: string): ReadonlySet<string> {
    const busy = new Set<string>();
    for (const entry of this.liveRooms.get().values()) for (const id of entry.participantIds) busy.add(id);
    if (this.activeCall.get()) busy.add(currentUserId);
    return busy;
  }
}
