import type { DraftStore } from './draft-store';

/**
 * Sending waits for any save under way, so a draft being created is sent by its id (never left
 * behind as a second, orphan draft), then posts with the id the save got.
 */
export async function sendFromDraft<T>(store: DraftStore, post: (draftId: string | undefined) => Promise<T>): Promise<T> {
  await store.settled();
  const result = await post(store.state.draftId ?? undefined);
  store.markSent();
  return result;
}

/**
 * "ذخیره و خروج": saves the draft as it is now and resolves only when the save covering these
 * edits has ended; a failure rejects, so the page stays.
 */
export function saveBeforeLeaving(store: DraftStore): Promise<void> {
  return store.save();
}
