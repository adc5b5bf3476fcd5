import { apiErrorCode, apiErrorMessage } from '../core/api/api-error';
import type { CallStore } from './call-store';
import { type CallIntent, DEFAULT_DEVICES, type IncomingRing, type LiveRoomGrant } from './model';

export const JOIN_ERROR_TEXTS: Partial<Record<string, string>> = {
  QUOTA_EXCEEDED: 'این تماس پر است',
  GONE: 'این تماس پایان یافته است',
  FORBIDDEN: 'شما از این تماس حذف شده‌اید',
};

export function joinErrorText(error: unknown): string {
  return JOIN_ERROR_TEXTS[apiErrorCode(error) ?? ''] ?? apiErrorMessage(error);
}

export interface CallControllerDeps {
  store: CallStore;
  userId: string;
  organizationId(): string | undefined;
  startOrJoin(conversationId: string): Promise<LiveRoomGrant>;
  leave(liveRoomId: string): Promise<unknown>;
  decline(liveRoomId: string): Promise<unknown>;
  /** The conversation's live-room query is stale (after a join, and after a leave either way). */
  invalidateRoom(conversationId: string): void;
  primeGesture(): void;
  error(text: string): void;
}

/**
 * Turns call intents into active calls for the main window. A generation counter guards every
 * answer: a grant that arrives after the user cancelled, or after another intent replaced its
 * own, is not used.
 */
export class CallController {
  readonly #deps: CallControllerDeps;
  #generation = 0;
  #lastHandled: string | null = null;
  /** Joins whose answer has not come yet: generation → conversation id. */
  readonly #pending = new Map<number, string>();

  constructor(deps: CallControllerDeps) {
    this.#deps = deps;
  }

  /** Watches the intent; returns the stop function. */
  start(): () => void {
    const { callIntent } = this.#deps.store;
    const handle = () => {
      const intent = callIntent.get();
      // Once no intent is pending the same conversation may be joined again (a rejoin after a drop).
      if (!intent) this.#lastHandled = null;
      else if (intent.conversationId !== this.#lastHandled) void this.#join(intent);
    };
    handle();
    return callIntent.subscribe(handle);
  }

  async #join(intent: CallIntent): Promise<void> {
    const { store, userId } = this.#deps;
    this.#lastHandled = intent.conversationId;
    const generation = ++this.#generation;
    let grant: LiveRoomGrant;
    this.#pending.set(generation, intent.conversationId);
    try {
      grant = await this.#deps.startOrJoin(intent.conversationId);
    } catch (error) {
      if (generation === this.#generation) this.#deps.error(joinErrorText(error));
      return;
    } finally {
      this.#pending.delete(generation);
    }
    this.#deps.invalidateRoom(intent.conversationId);
    const previous = store.activeCall.get();
    if (generation !== this.#generation) {
      // The server counts us in that room now; say we left, or we would show as busy there —
      // unless we are in it, or a newer join of the same conversation is on its way into it.
      const rejoining = [...this.#pending.values()].includes(intent.conversationId);
      if (previous?.liveRoomId !== grant.liveRoom.id && !rejoining) this.#leaveQuietly(grant.liveRoom.id, intent.conversationId);
      return;
    }
    if (previous && previous.conversationId !== intent.conversationId) this.#leaveQuietly(previous.liveRoomId, previous.conversationId);
    if (store.callIntent.get()?.conversationId === intent.conversationId) store.callIntent.set(null);
    store.callExitNotice.set(null);
    const room = grant.liveRoom;
    store.setActiveCall({
      organizationId: this.#deps.organizationId(),
      liveRoomId: room.id,
      conversationId: intent.conversationId,
      conversationName: intent.conversationName,
      credential: grant.credential,
      mediaUrl: grant.mediaUrl,
      devices: { ...DEFAULT_DEVICES },
      outgoing: room.startedBy === userId || (!intent.answering && room.participantIds.every((id) => id === userId)),
    });
    store.dropRingsOfConversation(intent.conversationId);
  }

  #leaveQuietly(liveRoomId: string, conversationId: string): void {
    this.#deps
      .leave(liveRoomId)
      .catch(() => undefined)
      .finally(() => this.#deps.invalidateRoom(conversationId));
  }

  /** "Start or join" from a click: the gesture unlocks call audio, then the intent is set. */
  startOrJoin(conversationId: string, conversationName: string | null): void {
    this.#deps.primeGesture();
    this.#deps.store.callIntent.set({ conversationId, conversationName });
  }

  /** The joining overlay's "انصراف". */
  cancel(): void {
    this.#generation += 1;
    this.#lastHandled = null;
    this.#deps.store.callIntent.set(null);
  }

  answerRing(ring: Pick<IncomingRing, 'liveRoomId' | 'conversationId'>, conversationName: string | null = null): void {
    this.#deps.store.dropRing(ring.liveRoomId);
    this.#deps.primeGesture();
    this.#deps.store.callIntent.set({ conversationId: ring.conversationId, conversationName, answering: true });
  }

  async declineRing(liveRoomId: string): Promise<void> {
    this.#deps.store.dropRing(liveRoomId);
    await this.#deps.decline(liveRoomId).catch(() => undefined);
  }

  /** Leaves the active call when it is in that room; waits for the server. Failure is thrown. */
  async leaveCall(liveRoomId: string): Promise<void> {
    const call = this.#deps.store.activeCall.get();
    if (!call || call.liveRoomId !== liveRoomId) return;
    try {
      await this.#deps.leave(liveRoomId);
    } finally {
      this.#deps.invalidateRoom(call.conversationId);
    }
    if (this.#deps.store.activeCall.get()?.liveRoomId === liveRoomId) this.#deps.store.setActiveCall(null);
  }

  /** The user's leave button: the local state is cleared whatever the server says. */
  async userLeave(): Promise<void> {
    const { store } = this.#deps;
    const call = store.activeCall.get();
    if (!call) return;
    store.setActiveCall(null);
    store.callExitNotice.set(null);
    await this.#deps.leave(call.liveRoomId).catch(() => undefined);
    this.#deps.invalidateRoom(call.conversationId);
  }

  /** The media connection ended by itself; "self" means the user's own leave already ran. */
  exit(liveRoomId: string, reason: 'self' | 'superseded' | 'removed' | 'ended' | 'lost'): void {
    const { store } = this.#deps;
    const call = store.activeCall.get();
    if (reason === 'self' || !call || call.liveRoomId !== liveRoomId) return;
    store.setActiveCall(null);
    store.callExitNotice.set({ reason, conversationId: call.conversationId, conversationName: call.conversationName });
    // A lost connection still counts us in the room on the server; a superseded one must not
    // be left, since the same person is in that room on the other device.
    if (reason === 'lost') this.#leaveQuietly(liveRoomId, call.conversationId);
  }

  /** Rejoin from a notice's action. */
  rejoin(conversationId: string, conversationName: string | null): void {
    this.startOrJoin(conversationId, conversationName);
  }
}
