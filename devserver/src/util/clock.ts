/** The devserver's notion of "now", injectable so tests can step past token expiry without waiting. */
export interface Clock {
  /** Milliseconds since the Unix epoch. */
  now(): number;
}

export const systemClock: Clock = { now: () => Date.now() };

/** RFC 3339 UTC with exactly three fraction digits, the timestamp form every answer uses. */
export function isoTimestamp(ms: number): string {
  return new Date(ms).toISOString();
}
