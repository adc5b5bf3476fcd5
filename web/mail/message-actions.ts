import type { QueryClient } from '@tanstack/react-query';
import { trashMessage, updateMessageState, type Mailbox, type MessageStateChange } from './api';
import { mergeMessage, refetchLists, type CachedMessage } from './queries';

export type ActionKey = 'archive' | 'unarchive' | 'trash' | 'restore' | 'bookmark' | 'unbookmark';

interface ActionSpec {
  label: string;
  toast: string;
  fallback: string;
  /** Archiving, unarchiving, trashing and restoring take the message out of the open mailbox. */
  clearsSelection: boolean;
  run(id: string): Promise<Partial<CachedMessage>>;
}

const state = (change: MessageStateChange) => (id: string) => updateMessageState(id, change);

export const ACTIONS: Record<ActionKey, ActionSpec> = {
  archive: { label: 'بایگانی کردن', toast: 'پیام بایگانی شد', fallback: 'خطا در انجام عملیات بایگانی', clearsSelection: true, run: state({ archived: true }) },
  unarchive: { label: 'خارج کردن از بایگانی', toast: 'پیام از بایگانی خارج شد', fallback: 'خطا در انجام عملیات بایگانی', clearsSelection: true, run: state({ archived: false }) },
  trash: {
    label: 'انتقال به سطل زباله',
    toast: 'پیام به سطل زباله منتقل شد',
    fallback: 'خطا در انجام عملیات حذف',
    clearsSelection: true,
    run: async (id) => {
      await trashMessage(id);
      return { deleted: true };
    },
  },
  restore: { label: 'بازگردانی از سطل زباله', toast: 'پیام از سطل زباله بازگردانده شد', fallback: 'خطا در انجام عملیات حذف', clearsSelection: true, run: state({ archived: true }) },
  bookmark: { label: 'بوکمارک', toast: 'پیام بوکمارک شد', fallback: 'خطا در انجام عملیات بوکمارک', clearsSelection: false, run: state({ bookmarked: true }) },
  unbookmark: { label: 'حذف بوکمارک', toast: 'پیام از بوکمارک خارج شد', fallback: 'خطا در انجام عملیات بوکمارک', clearsSelection: false, run: state({ bookmarked: false }) },
};

/** What the toolbar holds for a message in a mailbox. */
export interface ToolbarLayout {
  actions: ActionKey[];
  reminder: boolean;
  replies: boolean;
  menu: boolean;
}

/**
 * The toolbar by mailbox and ownership: the archive and trash only unarchive, trash and restore;
 * one's own message outside the inbox has no archive, trash, restore or reminder.
 */
export function toolbarLayout(mailbox: Mailbox, bookmarked: boolean, own: boolean): ToolbarLayout {
  const moves = !(own && mailbox !== 'inbox');
  if (mailbox === 'archived') return { actions: moves ? ['unarchive', 'trash'] : [], reminder: false, replies: false, menu: false };
  if (mailbox === 'deleted') return { actions: moves ? ['restore'] : [], reminder: false, replies: false, menu: false };
  return {
    actions: [...(moves ? (['archive', 'trash'] as const) : []), bookmarked ? 'unbookmark' : 'bookmark'],
    reminder: moves,
    replies: true,
    menu: true,
  };
}

/** Runs an action: the answer merged into every cache, the lists and counts fetched again. */
export async function runAction(client: QueryClient, key: ActionKey, id: string): Promise<void> {
  const changes = await ACTIONS[key].run(id);
  mergeMessage(client, id, changes);
  void refetchLists(client);
}
