const CURSOR = /^(0|[1-9][0-9]*)$/;

/** Stream cursors are decimal texts of any length, compared as whole numbers. */
export function isCursor(value: unknown): value is string {
  return typeof value === 'string' && CURSOR.test(value);
}

export function compareCursors(a: string, b: string): number {
  const x = BigInt(a);
  const y = BigInt(b);
  return x < y ? -1 : x > y ? 1 : 0;
}

export function maxCursor(a: string, b: string): string {
  return compareCursors(a, b) >= 0 ? a : b;
}
