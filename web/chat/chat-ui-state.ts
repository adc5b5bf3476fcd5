import { useSyncExternalStore } from 'react';

type Listener = () => void;

export interface SearchMatch {
  messageId: string;
  query: string;
}

/**
 * Chat state shared by the chat screens of one window: the open conversation, the message to
 * scroll to, who is typing where, and the last known presence of people.
 */
export class ChatUiState {
  #selected: string | null = null;
  #scrollTarget: string | null = null;
  #typing = new Map<string, readonly string[]>();
  #presence = new Map<string, string>();
  #selectedMessages: ReadonlySet<string> = NO_SELECTION;
  #panel: ChatPanel | null = null;
  #searchOpen = false;
  #searchMatch: SearchMatch | null = null;
  #folder: SidebarFolder = 'all';
  #query = '';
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

  /** Everyone's last known presence; a new map after every change. */
  get presence(): ReadonlyMap<string, string> {
    return this.#presence;
  }

  presenceOf(userId: string): string | undefined {
    return this.#presence.get(userId);
  }

  setPresence(userId: string, status: string): void {
    if (this.#presence.get(userId) === status) return;
    this.#presence = new Map(this.#presence).set(userId, status);
    this.#emit();
  }

  /** Messages picked for forwarding or saving; the selection bar shows while there are any. */
  get selectedMessages(): ReadonlySet<string> {
    return this.#selectedMessages;
  }

  toggleMessageSelection(id: string): void {
    const next = new Set(this.#selectedMessages);
    if (!next.delete(id)) next.add(id);
    this.#selectedMessages = next;
    this.#emit();
  }

  clearSelection(): void {
    if (this.#selectedMessages.size === 0) return;
    this.#selectedMessages = NO_SELECTION;
    this.#emit();
  }

  /** The side panel of the open conversation: its information or its pinned messages. */
  get panel(): ChatPanel | null {
    return this.#panel;
  }

  openPanel(panel: ChatPanel | null): void {
    if (this.#panel === panel) return;
    this.#panel = panel;
    this.#emit();
  }

  get searchOpen(): boolean {
    return this.#searchOpen;
  }

  setSearchOpen(open: boolean): void {
    if (this.#searchOpen === open) return;
    this.#searchOpen = open;
    if (!open) this.#searchMatch = null;
    this.#emit();
  }

  /** The search result being looked at, whose words the message list marks. */
  get searchMatch(): SearchMatch | null {
    return this.#searchMatch;
  }

  showSearchMatch(match: SearchMatch | null): void {
    if (this.#searchMatch?.messageId === match?.messageId && this.#searchMatch?.query === match?.query) return;
    this.#searchMatch = match;
    this.#emit();
  }

  /** Entering a conversation starts without a selection, panels or search. */
  enterConversation(id: string | null): void {
    this.#selectedMessages = NO_SELECTION;
    this.#panel = null;
    this.#searchOpen = false;
    this.#searchMatch = null;
    this.select(id);
    this.#emit();
  }

  get sidebarFolder(): SidebarFolder {
    return this.#folder;
  }

  get sidebarQuery(): string {
    return this.#query;
  }

  setSidebar(folder: SidebarFolder, query: string): void {
    if (this.#folder === folder && this.#query === query) return;
    this.#folder = folder;
    this.#query = query;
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
const NO_SELECTION: ReadonlySet<string> = new Set();

export type ChatPanel = 'info' | 'pins';
export type SidebarFolder = 'all' | 'groups' | 'direct' | 'channels' | 'archived' | 'unread';

export function useChatUiValue<T>(state: ChatUiState, read: (state: ChatUiState) => T): T {
  return useSyncExternalStore(state.subscribe, () => read(state));
}
