/** Previews: at most this wide, never enlarged. */
export const PREVIEW_MAX_WIDTH = 256;
export const PREVIEW_EXPORT_SCALE = 0.15;

/** Resolves when the browser is idle, or after at most 150 ms. */
export function whenIdle(): Promise<void> {
  return new Promise((resolve) => {
    if (typeof window.requestIdleCallback === 'function') window.requestIdleCallback(() => resolve(), { timeout: 150 });
    else window.setTimeout(resolve, 0);
  });
}

/** Width and height of a picture scaled down to at most `maxWidth`, keeping its aspect ratio. */
export function fittedSize(width: number, height: number, maxWidth = PREVIEW_MAX_WIDTH): { width: number; height: number } {
  if (width <= maxWidth) return { width, height };
  return { width: maxWidth, height: Math.max(1, Math.round((height * maxWidth) / width)) };
}

/** A PNG blob made small: WebP at quality 0.82, or PNG where WebP encoding yields nothing. */
export async function shrinkPreview(png: Blob): Promise<string> {
  const bitmap = await createImageBitmap(png);
  const size = fittedSize(bitmap.width, bitmap.height);
  const canvas = document.createElement('canvas');
  canvas.width = size.width;
  canvas.height = size.height;
  canvas.getContext('2d')!.drawImage(bitmap, 0, 0, size.width, size.height);
  bitmap.close();
  const webp = canvas.toDataURL('image/webp', 0.82);
  return webp.startsWith('data:image/webp') ? webp : canvas.toDataURL('image/png');
}

export async function sha1Hex(text: string): Promise<string> {
  const digest = await crypto.subtle.digest('SHA-1', new TextEncoder().encode(text));
  return Array.from(new Uint8Array(digest), (byte) => byte.toString(16).padStart(2, '0')).join('');
}
