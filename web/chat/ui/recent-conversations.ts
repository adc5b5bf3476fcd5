/** How many opened conversations stay mounted, so going back to one keeps its place and draft. */
export const KEPT_CONVERSATIONS = 10;

/** The opened conversations, most recent first: the opened one moves to the front, the oldest beyond the limit go. */
export function withOpened(recent: readonly string[], opened: string | null, limit = KEPT_CONVERSATIONS): readonly string[] {
  if (!opened || recent[0] === opened) return recent;
  return [opened, ...recent.filter((id) => id !== opened)].slice(0, limit);
}
