import type { PresentationHandle, Presenter } from '../engine/engine-types';
import type { DisplayModel } from '../ipc/notification-model';

export interface Card {
  id: string;
  model: DisplayModel;
}

/** The part of the browser's Notification the presenter uses. */
export interface SystemNotifications {
  permission(): NotificationPermission;
  show(title: string, options: { body: string; tag: string }, onClick: () => void): { close(): void };
}

export interface BrowserPresenterOptions {
  allTabsHidden(): boolean;
  system: SystemNotifications | null;
  /** A system notification was clicked: the card's main action. */
  onSystemClick(handle: PresentationHandle, type: 'open-target' | 'answer-ring' | 'decline-ring'): void;
  newId?(): string;
}

/** Title and body of a system notification by preview level. */
export function systemText(model: DisplayModel): { title: string; body: string } {
  const { preview } = model;
  switch (preview.level) {
    case 'sender-and-preview':
      return { title: `${preview.senderName} — ${preview.organizationName}`, body: preview.excerpt };
    case 'sender-only':
      return { title: `${preview.senderName} — ${preview.organizationName}`, body: 'New activity' };
    case 'organization-only':
      return { title: preview.organizationName, body: 'New activity' };
  }
}

/** The tag under which a newer notification of the same thing replaces the older one. */
export function systemTag(model: DisplayModel): string {
  const target = model.target.target;
  const key =
    target.type === 'chat-message'
      ? `${target.conversationId}:${target.messageId}`
      : target.type === 'call-room'
        ? target.roomId
        : model.groupKey;
  return `braxo:${model.organizationId}:${target.type}:${key}`;
}

function clickAction(model: DisplayModel): 'open-target' | 'answer-ring' | 'decline-ring' {
  if (model.kind !== 'ring') return 'open-target';
  return model.actions.some((action) => action.type === 'answer-ring') ? 'answer-ring' : 'decline-ring';
}

/**
 * Shows the engine's presentations as cards in the page and, while every tab of the session is
 * hidden and the user allowed it, as the browser's system notifications.
 */
export class BrowserPresenter implements Presenter {
  readonly #o: BrowserPresenterOptions;
  #cards: Card[] = [];
  readonly #system = new Map<string, { close(): void }>();
  readonly #listeners = new Set<() => void>();

  constructor(options: BrowserPresenterOptions) {
    this.#o = options;
  }

  cards(): readonly Card[] {
    return this.#cards;
  }

  subscribe(listener: () => void): () => void {
    this.#listeners.add(listener);
    return () => this.#listeners.delete(listener);
  }

  async present(model: DisplayModel): Promise<PresentationHandle> {
    const id = this.#o.newId?.() ?? crypto.randomUUID();
    this.#cards = [...this.#cards, { id, model }];
    this.#showSystem(id, model);
    this.#changed();
    return { id };
  }

  async update(handle: PresentationHandle, model: DisplayModel): Promise<void> {
    if (!this.#cards.some((card) => card.id === handle.id)) return;
    this.#cards = this.#cards.map((card) => (card.id === handle.id ? { id: card.id, model } : card));
    this.#closeSystem(handle.id);
    this.#showSystem(handle.id, model);
    this.#changed();
  }

  async dismiss(handle: PresentationHandle): Promise<void> {
    this.#closeSystem(handle.id);
    const before = this.#cards.length;
    this.#cards = this.#cards.filter((card) => card.id !== handle.id);
    if (this.#cards.length !== before) this.#changed();
  }

  destroy(): void {
    for (const id of [...this.#system.keys()]) this.#closeSystem(id);
    this.#cards = [];
    this.#changed();
    this.#listeners.clear();
  }

  #showSystem(id: string, model: DisplayModel): void {
    const system = this.#o.system;
    if (!system || !this.#o.allTabsHidden() || system.permission() !== 'granted') return;
    const { title, body } = systemText(model);
    try {
      const shown = system.show(title, { body, tag: systemTag(model) }, () => this.#o.onSystemClick({ id }, clickAction(model)));
      this.#system.set(id, shown);
    } catch {
      // The in-page card is still there.
    }
  }

  #closeSystem(id: string): void {
    this.#system.get(id)?.close();
    this.#system.delete(id);
  }

  #changed(): void {
    for (const listener of this.#listeners) listener();
  }
}

/** The browser's own notifications, when the page has them. */
export function browserSystemNotifications(): SystemNotifications | null {
  if (typeof Notification === 'undefined') return null;
  return {
    permission: () => Notification.permission,
    show(title, options, onClick) {
      const notification = new Notification(title, options);
      notification.onclick = () => {
        window.focus();
        onClick();
      };
      return notification;
    },
  };
}
