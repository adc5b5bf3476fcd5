export const ADDRESS_EMPTY = 'آدرس را وارد کنید';
export const ADDRESS_INVALID = 'آدرس معتبر نیست';
export const IMPORT_FAILED = 'دریافت از این آدرس ممکن نیست (محافظت CORS یا لینک نامعتبر).';
/** The largest file the drive takes in one upload (the server refuses larger ones). */
export const DRIVE_FILE_LIMIT_BYTES = 100 * 1024 * 1024;
export const IMPORT_TOO_LARGE = 'این فایل از ۱۰۰ مگابایت، بیشترین اندازهٔ یک فایل در فضای من، بزرگ‌تر است.';
/** Received bytes are moved out of the page's memory into a blob every this many bytes. */
const BLOB_STEP_BYTES = 8 * 1024 * 1024;

/** The file at the address is larger than the drive takes. */
export class ImportTooLargeError extends Error {
  constructor() {
    super(IMPORT_TOO_LARGE);
    this.name = 'ImportTooLargeError';
  }
}

/** The address to fetch (`https://` added when no scheme is given), or the reason it cannot be. */
export function importAddress(text: string): { url: string } | { error: string } {
  const trimmed = text.trim();
  if (!trimmed) return { error: ADDRESS_EMPTY };
  const withScheme = /^https?:\/\//i.test(trimmed) ? trimmed : `https://${trimmed}`;
  try {
    return { url: new URL(withScheme).href };
  } catch {
    return { error: ADDRESS_INVALID };
  }
}

function decoded(segment: string): string {
  try {
    return decodeURIComponent(segment);
  } catch {
    return segment;
  }
}

/**
 * The name of a fetched file: the address's last non-empty path segment, decoded, with slashes
 * made "_", its last 180 characters; an extension from the content type when it has none.
 */
export function importFileName(url: string, contentType: string | null): string {
  const segments = new URL(url).pathname.split('/').filter(Boolean);
  const last = segments.length > 0 ? decoded(segments[segments.length - 1]!) : 'file';
  let name = Array.from(last.replace(/[/\\]/g, '_')).slice(-180).join('').trim() || 'download.bin';
  const type = contentType?.split(';')[0]!.trim().toLowerCase() ?? '';
  if (!name.includes('.') && type) {
    const subtype = type.split('/')[1]?.split('+')[0] ?? '';
    name = `${name}.${type === 'application/pdf' ? 'pdf' : subtype || 'bin'}`;
  }
  return name;
}

/**
 * Fetches the address from this page (subject to the site's cross-origin rules) as a file,
 * stopping as soon as it is known to be larger than `limit` (by its length, else while reading).
 * What arrives goes into a blob in steps, so the page never holds more than a step of it;
 * `signal` stops the fetch (the dialog was closed).
 */
export async function fetchAsFile(url: string, options: { signal?: AbortSignal; limit?: number; fetcher?: typeof fetch } = {}): Promise<File> {
  const { signal, limit = DRIVE_FILE_LIMIT_BYTES, fetcher = fetch } = options;
  const answer = await fetcher(url, { signal });
  if (!answer.ok) throw new Error(`خطای سرور: ${answer.status}`);
  const contentType = answer.headers.get('content-type');
  const declared = Number(answer.headers.get('content-length'));
  if (Number.isFinite(declared) && declared > limit) {
    void answer.body?.cancel();
    throw new ImportTooLargeError();
  }
  let stored = new Blob([]);
  let chunks: Uint8Array<ArrayBuffer>[] = [];
  let waiting = 0;
  let received = 0;
  const reader = answer.body?.getReader();
  for (;;) {
    if (!reader) break;
    const { done, value } = await reader.read();
    if (done) break;
    received += value.byteLength;
    if (received > limit) {
      void reader.cancel();
      throw new ImportTooLargeError();
    }
    chunks.push(value as Uint8Array<ArrayBuffer>);
    waiting += value.byteLength;
    if (waiting >= BLOB_STEP_BYTES) {
      stored = new Blob([stored, ...chunks]);
      chunks = [];
      waiting = 0;
    }
  }
  return new File([stored, ...chunks], importFileName(url, contentType), { type: contentType || 'application/octet-stream' });
}
