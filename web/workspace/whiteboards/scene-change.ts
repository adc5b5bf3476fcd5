/** What the editor moves on its own while it opens a scene: versions, nonces, times and order keys. */
const EDITOR_BOOKKEEPING = new Set(['version', 'versionNonce', 'updated', 'index']);

function sortedValue(value: unknown): unknown {
  if (Array.isArray(value)) return value.map(sortedValue);
  if (value === null || typeof value !== 'object') return value;
  const record = value as Record<string, unknown>;
  return Object.fromEntries(
    Object.keys(record)
      .sort()
      .map((key) => [key, sortedValue(record[key])]),
  );
}

/**
 * The drawing a scene's elements make, as text: the elements still on the board, in their
 * order, without the editor's bookkeeping. Equal for a scene as opened and as the editor
 * reports it back after restoring it; different after any drawing, move, style or deletion.
 */
export function drawnFingerprint(elements: readonly object[]): string {
  const drawn = elements
    .filter((element) => !(element as { isDeleted?: boolean }).isDeleted)
    .map((element) => Object.fromEntries(Object.entries(element).filter(([key]) => !EDITOR_BOOKKEEPING.has(key))));
  return JSON.stringify(sortedValue(drawn));
}
