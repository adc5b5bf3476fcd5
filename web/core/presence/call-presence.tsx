import { createContext, useContext, useSyncExternalStore, type ReactNode } from 'react';

/** A value that changes over time and tells its watchers. */
export interface Watched<T> {
  get(): T;
  subscribe(listener: () => void): () => void;
}

/** The people of one live room and the conversation it belongs to. */
export interface LiveRoomPeople {
  conversationId: string | null;
  participantIds: readonly string[];
}

/**
 * What the call layer tells the rest of the window about calls, so chat can show who is in a call
 * without depending on the call layer: every live room's people, and whether this person is in a call.
 */
export interface CallPresence {
  userId: string;
  liveRooms: Watched<ReadonlyMap<string, LiveRoomPeople>>;
  activeCall: Watched<unknown>;
}

const CallPresenceContext = createContext<CallPresence | null>(null);

export function CallPresenceProvider({ value, children }: { value: CallPresence | null; children: ReactNode }) {
  return <CallPresenceContext.Provider value={value}>{children}</CallPresenceContext.Provider>;
}

export function useCallPresence(): CallPresence | null {
  return useContext(CallPresenceContext);
}

const NO_ROOMS: ReadonlyMap<string, LiveRoomPeople> = new Map();
const noSubscription = () => () => {};
const nothing = () => null;

/** Every live room this window knows of; none without a call layer. */
export function useLiveRooms(): ReadonlyMap<string, LiveRoomPeople> {
  const rooms = useCallPresence()?.liveRooms;
  return useSyncExternalStore(rooms?.subscribe ?? noSubscription, rooms?.get ?? (() => NO_ROOMS));
}

/** Whether this person is in a call now. */
export function useInCall(): boolean {
  const active = useCallPresence()?.activeCall;
  return Boolean(useSyncExternalStore(active?.subscribe ?? noSubscription, active?.get ?? nothing));
}
