import type { DraftStore } from './draft-store';

/**
 * Sending waits for any save under way, so a draft being created is sent by its id (never left
 * behind as a second, orphan draft), then posts with the id and version the save got; a send
 * refused for an older version shows the conflict like a save.
 */
export async function sendFromDraft<T>(store: DraftStore, post: (draft: { draftId: string; version: number } | null) => Promise<T>): Promise<T> {
  await store.settled();
  const { draftId, savedVersion } = store.state;
  let result: T;
  try {
    result = await post(draftId ? { draftId, version: savedVersion ?? 1 } : null);
  } catch (error) {
    store.recordFailure(error);
    throw error;
  }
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
