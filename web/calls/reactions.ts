export const REACTION_EMOJI = ['👍', '🎉', '❤️', '😂', '😮', '😢', '🤔', '👏', '👎', '🔥'] as const;
export const REACTION_TOPIC = 'emote';
export const MAX_LIVE_REACTIONS = 30;
export const REACTION_SHOWN_MS = 3000;
export const SEND_INTERVAL_MS = 500;
const BUCKET_CAPACITY = 5;
const REFILL_MS = 400;
const MAX_PAYLOAD_BYTES = 256;

export interface RateBucket {
  tokens: number;
  at: number;
}

/** Refills the sender's bucket and spends a token when one is there; false means drop. */
export function takeToken(bucket: RateBucket | undefined, now: number): { bucket: RateBucket; allowed: boolean } {
  const start = bucket ?? { tokens: BUCKET_CAPACITY, at: now };
  const tokens = Math.min(BUCKET_CAPACITY, start.tokens + (now - start.at) / REFILL_MS);
  if (tokens < 1) return { bucket: { tokens, at: now }, allowed: false };
  return { bucket: { tokens: tokens - 1, at: now }, allowed: true };
}

export function encodeReaction(emoji: string): Uint8Array<ArrayBuffer> {
  return new TextEncoder().encode(JSON.stringify({ v: 1, emoji }));
}

/** The emoji of a reaction message, or null for anything oversized, malformed or not allowed. */
export function decodeReaction(payload: Uint8Array): string | null {
  if (payload.byteLength > MAX_PAYLOAD_BYTES) return null;
  let value: unknown;
  try {
    value = JSON.parse(new TextDecoder('utf-8', { fatal: true }).decode(payload));
  } catch {
    return null;
  }
  if (typeof value !== 'object' || value === null || Array.isArray(value)) return null;
  const { v, emoji } = value as { v?: unknown; emoji?: unknown };
  if (v !== 1 || typeof emoji !== 'string') return null;
  return (REACTION_EMOJI as readonly string[]).includes(emoji) ? emoji : null;
}

export interface LiveReaction {
  id: string;
  emoji: string;
  identity: string;
}

/** The 32-bit string hash the burst paths are seeded with. */
export function hashId(id: string): number {
  let h = 0;
  for (let i = 0; i < id.length; i += 1) h = (Math.imul(h, 31) + id.charCodeAt(i)) | 0;
  return h;
}

const BASES = [-36, -20, -7, 7, 20, 36, -12];
const RISES = [135, 165, 190, 150, 175, 140, 160];
const SIZES = [19, 23, 25, 21, 24, 18, 22];

export interface BurstParticle {
  x: number;
  y: number;
  rotate: number;
  size: number;
  delay: number;
  duration: number;
}

/** The seven smaller copies that burst from a reaction, fixed by its id. */
export function burstParticles(id: string): BurstParticle[] {
  const h = hashId(id);
  const rnd = (k: number) => {
    const value = Math.sin(h + k) * 10000;
    return value - Math.floor(value);
  };
  return BASES.map((base, r) => {
    const a = rnd(3 * r);
    const o = rnd(3 * r + 1);
    const d = rnd(3 * r + 2);
    return {
      x: Math.round(base + (a - 0.5) * 14),
      y: -Math.round(RISES[r]! + (o - 0.5) * 18),
      rotate: Math.round((d - 0.5) * 34),
      size: SIZES[r]!,
      delay: Number((r * 0.02 + a * 0.025).toFixed(3)),
      duration: Number((1.85 + o * 0.18).toFixed(2)),
    };
  });
}
