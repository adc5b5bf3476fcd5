import { useSyncExternalStore } from 'react';

type Listener = () => void;

/**
 * Chat state shared by the chat screens of one window: the open conversation, the message to
 * scroll to, who is typing where, and the last known presence of people.
 */
export class ChatUiState {
  #selected: string | null = null;
  #scrollTarget: string | null = null;
  #typing = new Map<string, readonly string[]>();
  #presence = new Map<string, string>();
  readonly #listeners = new Set<Listener>();

  get selectedConversationId(): string | null {
    return this.#selected;
  }

  select(id: string | null): void {
    if (this.#selected === id) return;
    this.#selected = id;
    this.#emit();
  }

  /** The message the open conversation should bring into view and highlight, once. */
  get scrollTarget(): string | null {
    return this.#scrollTarget;
  }

  scrollToMessage(id: string | null): void {
    if (this.#scrollTarget === id) return;
    this.#scrollTarget = id;
    this.#emit();
  }

  typingIn(conversationId: string): readonly string[] {
    return this.#typing.get(conversationId) ?? EMPTY;
  }

  setTyping(conversationId: string, userIds: readonly string[]): void {
    this.#typing = new Map(this.#typing).set(conversationId, userIds);
    this.#emit();
  }

  presenceOf(userId: string): string | undefined {
    return this.#presence.get(userId);
  }

  setPresence(userId: string, status: string): void {
    if (this.#presence.get(userId) === status) return;
    this.#presence = new Map(this.#presence).set(userId, status);
    this.#emit();
  }

  subscribe = (listener: Listener): (() => void) => {
    this.#listeners.add(listener);
    return () => this.#listeners.delete(listener);
  };

  #emit(): void {
    for (const listener of [...this.#listeners]) listener();
  }
}

const EMPTY: readonly string[] = [];

export function useChatUiValue<T>(state: ChatUiState, read: (state: ChatUiState) => T): T {
  return useSyncExternalStore(state.subscribe, () => read(state));
}
