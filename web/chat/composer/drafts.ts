/** Drafts longer than this many characters of HTML are not kept; the stored one stays as it was. */
export const DRAFT_MAX_HTML = 50 * 1024;
/** A draft is written this long after the last change. */
export const DRAFT_SAVE_DELAY_MS = 400;

export function composerDraftKey(userId: string, conversationId: string, threadRootId?: string): string {
  const key = `braxo-desk.chat.composer-draft.${userId}.${conversationId}`;
  return threadRootId ? `${key}.${threadRootId}` : key;
}

const isBlank = (html: string) => {
  const text = new DOMParser().parseFromString(html, 'text/html').body.textContent ?? '';
  // A mention or snippet alone is not blank even though it has no loose text around it.
  return text.trim() === '' && !/data-type="(mention|copyable-item)"/.test(html);
};

/** Storage failures (full, disabled, private mode) never reach the composer. */
function quietly<T>(action: () => T, fallback: T): T {
  try {
    return action();
  } catch {
    return fallback;
  }
}

export function loadDraft(userId: string, conversationId: string, storage: Storage = localStorage): string {
  return quietly(() => storage.getItem(composerDraftKey(userId, conversationId)) ?? '', '');
}

export function saveDraft(userId: string, conversationId: string, html: string, storage: Storage = localStorage): void {
  const key = composerDraftKey(userId, conversationId);
  if (isBlank(html)) {
    quietly(() => storage.removeItem(key), undefined);
    return;
  }
  if (html.length > DRAFT_MAX_HTML) return;
  quietly(() => storage.setItem(key, html), undefined);
}

export function clearDraft(userId: string, conversationId: string, threadRootId?: string, storage: Storage = localStorage): void {
  quietly(() => storage.removeItem(composerDraftKey(userId, conversationId, threadRootId)), undefined);
}

/**
 * Writes a conversation's draft a moment after the last change, and at once when asked (the
 * page is hidden, the composer goes away, an edit starts).
 */
export class DraftWriter {
  #pending: string | null = null;
  #timer: ReturnType<typeof setTimeout> | null = null;

  constructor(
    private readonly userId: string,
    private readonly conversationId: string,
    private readonly storage: Storage = localStorage,
  ) {}

  changed(html: string): void {
    this.#pending = html;
    if (this.#timer) clearTimeout(this.#timer);
    this.#timer = setTimeout(() => this.flush(), DRAFT_SAVE_DELAY_MS);
  }

  flush(): void {
    if (this.#timer) clearTimeout(this.#timer);
    this.#timer = null;
    if (this.#pending === null) return;
    saveDraft(this.userId, this.conversationId, this.#pending, this.storage);
    this.#pending = null;
  }

  /** The message was sent: nothing pending is written and the stored draft goes. */
  discard(): void {
    if (this.#timer) clearTimeout(this.#timer);
    this.#timer = null;
    this.#pending = null;
    clearDraft(this.userId, this.conversationId, undefined, this.storage);
  }
}
