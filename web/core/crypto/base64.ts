/**
 * Standard base64 (RFC 4648, with padding) for byte arrays of any size. `String.fromCharCode`
 * takes its arguments on the stack, so a large buffer is turned into text a slice at a time;
 * reading is strict where `atob` is lenient (it accepts white space and missing padding).
 */

/** Bytes per slice handed to `String.fromCharCode`: well under every engine's argument limit. */
const CHAR_CODE_SLICE = 0x8000;

const STRICT_BASE64 = /^(?:[A-Za-z0-9+/]{4})*(?:[A-Za-z0-9+/]{2}==|[A-Za-z0-9+/]{3}=)?$/;

export function bytesToBase64(bytes: Uint8Array): string {
  const parts: string[] = [];
  for (let start = 0; start < bytes.length; start += CHAR_CODE_SLICE) {
    parts.push(String.fromCharCode.apply(null, Array.from(bytes.subarray(start, start + CHAR_CODE_SLICE))));
  }
  return btoa(parts.join(''));
}

/** The bytes of a strictly formed base64 text, or null for anything else (white space included). */
export function base64ToBytes(text: string): Uint8Array<ArrayBuffer> | null {
  if (!STRICT_BASE64.test(text)) return null;
  const binary = atob(text);
  const bytes = new Uint8Array(binary.length);
  for (let i = 0; i < binary.length; i += 1) bytes[i] = binary.charCodeAt(i);
  return bytes;
}

/** Gives the page's thread back between slices of long work, without the clamping of nested timers. */
export function yieldToPage(): Promise<void> {
  return new Promise((resolve) => {
    const channel = new MessageChannel();
    channel.port1.onmessage = () => {
      channel.port1.close();
      resolve();
    };
    channel.port2.postMessage(null);
  });
}

/**
 * Bytes (and base64 characters) handled between two yields for large bodies; a multiple of 3 bytes
 * (4 characters) so the slices' encodings join into the encoding of the whole.
 */
const LARGE_SLICE_BYTES = 3 * 32 * 1024;
const LARGE_SLICE_CHARS = (LARGE_SLICE_BYTES / 3) * 4;

/** `bytesToBase64` for large buffers, yielding to the page between slices. */
export async function bytesToBase64Yielding(bytes: Uint8Array): Promise<string> {
  if (bytes.length <= LARGE_SLICE_BYTES) return bytesToBase64(bytes);
  const parts: string[] = [];
  for (let start = 0; start < bytes.length; start += LARGE_SLICE_BYTES) {
    if (start > 0) await yieldToPage();
    parts.push(bytesToBase64(bytes.subarray(start, start + LARGE_SLICE_BYTES)));
  }
  return parts.join('');
}

/** `base64ToBytes` for large texts, yielding to the page between slices. */
export async function base64ToBytesYielding(text: string): Promise<Uint8Array<ArrayBuffer> | null> {
  if (text.length <= LARGE_SLICE_CHARS) return base64ToBytes(text);
  if (text.length % 4 !== 0) return null;
  const padding = text.endsWith('==') ? 2 : text.endsWith('=') ? 1 : 0;
  const bytes = new Uint8Array((text.length / 4) * 3 - padding);
  for (let start = 0; start < text.length; start += LARGE_SLICE_CHARS) {
    if (start > 0) await yieldToPage();
    // Only the last slice may carry padding; the strict reader refuses it anywhere else.
    const slice = base64ToBytes(text.slice(start, start + LARGE_SLICE_CHARS));
    if (!slice) return null;
    const isLast = start + LARGE_SLICE_CHARS >= text.length;
    if (!isLast && slice.length !== LARGE_SLICE_BYTES) return null;
    bytes.set(slice, (start / 4) * 3);
  }
  return bytes;
}

/** UTF-16 code units of text turned into UTF-8 between two yields. */
const TEXT_SLICE_UNITS = 128 * 1024;
/** UTF-8 bytes turned back into text between two yields. */
const BYTES_SLICE = 256 * 1024;

/** The UTF-8 bytes of a text of any length, yielding to the page between slices. */
export async function utf8BytesYielding(text: string): Promise<Uint8Array<ArrayBuffer>> {
  const encoder = new TextEncoder();
  if (text.length <= TEXT_SLICE_UNITS) return encoder.encode(text);
  const parts: Uint8Array[] = [];
  let total = 0;
  for (let start = 0; start < text.length; ) {
    if (start > 0) await yieldToPage();
    let end = Math.min(start + TEXT_SLICE_UNITS, text.length);
    // Never split a surrogate pair: its halves would each become a replacement character.
    const last = text.charCodeAt(end - 1);
    if (end < text.length && last >= 0xd800 && last <= 0xdbff) end -= 1;
    const part = encoder.encode(text.slice(start, end));
    parts.push(part);
    total += part.length;
    start = end;
  }
  const bytes = new Uint8Array(total);
  let offset = 0;
  for (const part of parts) {
    bytes.set(part, offset);
    offset += part.length;
  }
  return bytes;
}

/** The text of strict UTF-8 bytes (a malformed sequence throws), yielding to the page between slices. */
export async function utf8TextYielding(bytes: Uint8Array): Promise<string> {
  const decoder = new TextDecoder('utf-8', { fatal: true });
  if (bytes.length <= BYTES_SLICE) return decoder.decode(bytes);
  const parts: string[] = [];
  for (let start = 0; start < bytes.length; start += BYTES_SLICE) {
    if (start > 0) await yieldToPage();
    parts.push(decoder.decode(bytes.subarray(start, start + BYTES_SLICE), { stream: start + BYTES_SLICE < bytes.length }));
  }
  return parts.join('');
}
