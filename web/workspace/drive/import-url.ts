export const ADDRESS_EMPTY = 'آدرس را وارد کنید';
export const ADDRESS_INVALID = 'آدرس معتبر نیست';
export const IMPORT_FAILED = 'دریافت از این آدرس ممکن نیست (محافظت CORS یا لینک نامعتبر).';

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

/** Fetches the address from this page (subject to the site's cross-origin rules) as a file. */
export async function fetchAsFile(url: string, fetcher: typeof fetch = fetch): Promise<File> {
  const answer = await fetcher(url);
  if (!answer.ok) throw new Error(`خطای سرور: ${answer.status}`);
  const contentType = answer.headers.get('content-type');
  const blob = await answer.blob();
  return new File([blob], importFileName(url, contentType), { type: contentType || 'application/octet-stream' });
}
