import { base64ToBytes, base64ToBytesYielding, bytesToBase64, bytesToBase64Yielding, utf8BytesYielding, utf8TextYielding } from './base64';

/**
 * The message key: one AES-GCM 256 key per person, written as the base64 of its 32 raw bytes. The
 * same text is what the person keeps in the key file and what the server hands to recipients, so
 * the server can read encrypted bodies too: this protects bodies at rest in the mail store, not end
 * to end. The key text never goes into logs, addresses, the persisted cache or the outbox.
 */

export const MALFORMED_ENCRYPTED_BODY = 'فرمت پیام رمزنگاری شده نامعتبر است';
export const DECRYPTION_FAILED = 'کلید نامعتبر است یا پیام تغییر کرده است';

/** The name the key file is saved under. */
export const KEY_FILE_NAME = 'encryption-private-key.key';

const KEY_BYTES = 32;
const IV_BYTES = 12;
/** AES-GCM's tag (128 bits) is appended to the ciphertext, so even an empty body has 16 bytes. */
const TAG_BYTES = 16;

export interface GeneratedMessageKey {
  /** What the person keeps (shown as the private key). */
  privateKey: string;
  /** What the server keeps and recipients use: the same text. */
  publicKey: string;
}

/** The 32 key bytes of a key text (surrounding white space ignored), or null when it is no key. */
function keyBytes(text: string): Uint8Array<ArrayBuffer> | null {
  const bytes = base64ToBytes(text.trim());
  return bytes && bytes.length === KEY_BYTES ? bytes : null;
}

export function isValidKey(text: string): boolean {
  return keyBytes(text) !== null;
}

export async function generateMessageKey(): Promise<GeneratedMessageKey> {
  const key = await crypto.subtle.generateKey({ name: 'AES-GCM', length: 256 }, true, ['encrypt', 'decrypt']);
  const text = bytesToBase64(new Uint8Array(await crypto.subtle.exportKey('raw', key)));
  return { privateKey: text, publicKey: text };
}

async function importKey(text: string, usage: 'encrypt' | 'decrypt'): Promise<CryptoKey | null> {
  const bytes = keyBytes(text);
  if (!bytes) return null;
  return crypto.subtle.importKey('raw', bytes, { name: 'AES-GCM' }, false, [usage]);
}

/** The error an encryption with a key text that is not a key fails with (callers validate first). */
export class InvalidMessageKeyError extends Error {
  constructor() {
    super('The message key is not the base64 of 32 bytes');
    this.name = 'InvalidMessageKeyError';
  }
}

/** The encrypted-body JSON text `{"iv","ciphertext"}` of a plain body, under a fresh 12-byte IV. */
export async function encryptBody(plainText: string, keyText: string): Promise<string> {
  const key = await importKey(keyText, 'encrypt');
  if (!key) throw new InvalidMessageKeyError();
  const iv = crypto.getRandomValues(new Uint8Array(IV_BYTES));
  const sealed = await crypto.subtle.encrypt({ name: 'AES-GCM', iv }, key, await utf8BytesYielding(plainText));
  const ciphertext = await bytesToBase64Yielding(new Uint8Array(sealed));
  // Base64 needs no JSON escapes, so joining the parts gives JSON.stringify's text without
  // copying megabytes in one task.
  return `{"iv":"${bytesToBase64(iv)}","ciphertext":"${ciphertext}"}`;
}

export interface EncryptedBodyParts {
  iv: Uint8Array<ArrayBuffer>;
  ciphertext: Uint8Array<ArrayBuffer>;
}

const COMPACT_START = '{"iv":"';
const COMPACT_MIDDLE = '","ciphertext":"';
const COMPACT_END = '"}';

/**
 * The two members of a body written as `encryptBody` writes it, found without parsing the whole
 * text in one task; null for any other spelling (which the JSON reader then takes).
 */
function compactMembers(text: string): { iv: string; ciphertext: string } | null {
  if (!text.startsWith(COMPACT_START) || !text.endsWith(COMPACT_END)) return null;
  const middle = text.indexOf(COMPACT_MIDDLE, COMPACT_START.length);
  if (middle < 0) return null;
  const iv = text.slice(COMPACT_START.length, middle);
  const ciphertext = text.slice(middle + COMPACT_MIDDLE.length, text.length - COMPACT_END.length);
  // Base64 has no quotes or backslashes: any here means another shape, left to the JSON reader.
  return /["\\]/.test(iv) || ciphertext.includes('"') || ciphertext.includes('\\') ? null : { iv, ciphertext };
}

function parsedMembers(text: string): { iv: unknown; ciphertext: unknown } | null {
  let value: unknown;
  try {
    value = JSON.parse(text);
  } catch {
    return null;
  }
  if (typeof value !== 'object' || value === null || Array.isArray(value)) return null;
  const { iv, ciphertext } = value as Record<string, unknown>;
  return { iv, ciphertext };
}

export type ReadEncryptedBody = { ok: true; parts: EncryptedBodyParts } | { ok: false; error: string };

const malformed: ReadEncryptedBody = { ok: false, error: MALFORMED_ENCRYPTED_BODY };

/**
 * Reads an encrypted body strictly: a JSON object whose `iv` is the base64 of 12 bytes and whose
 * `ciphertext` is the base64 of at least the tag. Anything else reads as malformed; never throws.
 */
export async function readEncryptedBody(bodyText: string): Promise<ReadEncryptedBody> {
  const members = compactMembers(bodyText) ?? parsedMembers(bodyText);
  if (!members) return malformed;
  const { iv, ciphertext } = members;
  if (typeof iv !== 'string' || typeof ciphertext !== 'string') return malformed;
  const ivBytes = base64ToBytes(iv);
  if (!ivBytes || ivBytes.length !== IV_BYTES) return malformed;
  const ciphertextBytes = await base64ToBytesYielding(ciphertext);
  if (!ciphertextBytes || ciphertextBytes.length < TAG_BYTES) return malformed;
  return { ok: true, parts: { iv: ivBytes, ciphertext: ciphertextBytes } };
}

export type DecryptResult = { ok: true; text: string } | { ok: false; error: string };

/**
 * The plain body of an encrypted body. Never rejects: a malformed body answers its format error,
 * a wrong key, a key text that is no key or altered data answer the decryption error.
 */
export async function decryptBody(bodyText: string, keyText: string): Promise<DecryptResult> {
  const read = await readEncryptedBody(bodyText);
  if (!read.ok) return read;
  try {
    const key = await importKey(keyText, 'decrypt');
    if (!key) return { ok: false, error: DECRYPTION_FAILED };
    const plain = await crypto.subtle.decrypt({ name: 'AES-GCM', iv: read.parts.iv }, key, read.parts.ciphertext);
    return { ok: true, text: await utf8TextYielding(new Uint8Array(plain)) };
  } catch {
    return { ok: false, error: DECRYPTION_FAILED };
  }
}

/**
 * A key shown hidden: up to 16 characters as that many bullets; longer, the first and last six
 * characters around one bullet for each character between them but 12.
 */
export function maskKey(text: string): string {
  if (text.length <= 16) return '•'.repeat(text.length);
  return `${text.slice(0, 6)}${'•'.repeat(text.length - 12)}${text.slice(-6)}`;
}
