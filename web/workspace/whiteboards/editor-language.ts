import { languages } from '@excalidraw/excalidraw';

/** The editor's language: Persian, right to left. */
export const EDITOR_LANGUAGE = 'fa-IR';

/**
 * The editor offers only the translations it counts as at least 85 % done, and Persian (84 %) is
 * not among them, so a `langCode` of "fa-IR" would fall back to English. Its list is offered
 * Persian as well; the texts its translation lacks are filled in by the build (`editor-texts.ts`).
 */
export function offerPersianToEditor(): void {
  if (!languages.some((language) => language.code === EDITOR_LANGUAGE)) languages.push({ code: EDITOR_LANGUAGE, label: 'فارسی', rtl: true });
}
