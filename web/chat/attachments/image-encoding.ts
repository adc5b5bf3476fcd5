import { encode } from 'blurhash';

/** Longest side of a sent picture, its WebP quality, and the size the blur hash is computed at. */
export const MAX_IMAGE_SIDE = 2560;
export const WEBP_QUALITY = 0.85;
const BLURHASH_SIZE = 32;

export interface EncodedImage {
  blob: Blob;
  width: number;
  height: number;
  blurhash: string;
}

/** The size a picture is drawn at so that its longer side is at most `max`, keeping its shape. */
export function fitWithin(width: number, height: number, max = MAX_IMAGE_SIDE): { width: number; height: number } {
  const scale = Math.min(1, max / Math.max(width, height));
  return { width: Math.max(1, Math.round(width * scale)), height: Math.max(1, Math.round(height * scale)) };
}

type AnyCanvas = OffscreenCanvas | HTMLCanvasElement;
type Context2D = OffscreenCanvasRenderingContext2D | CanvasRenderingContext2D;

/**
 * Decodes a picture, computes its 4 × 3 blur hash from a 32 × 32 drawing and re-encodes it as
 * WebP at most 2560 pixels on its longer side. Runs in a worker with OffscreenCanvas, or on the
 * page with ordinary canvases where workers cannot draw.
 */
export async function encodeImage(source: Blob, makeCanvas: (width: number, height: number) => AnyCanvas): Promise<EncodedImage> {
  const bitmap = await createImageBitmap(source);
  try {
    const size = fitWithin(bitmap.width, bitmap.height);
    const canvas = makeCanvas(size.width, size.height);
    const context = canvas.getContext('2d') as Context2D | null;
    if (!context) throw new Error(`Encode image error: no 2d context for ${size.width}×${size.height}`);
    context.drawImage(bitmap, 0, 0, size.width, size.height);
    const blob = await compressCanvas(canvas);

    const small = makeCanvas(BLURHASH_SIZE, BLURHASH_SIZE);
    const smallContext = small.getContext('2d') as Context2D | null;
    if (!smallContext) throw new Error('Encode image error: no 2d context for the blur hash');
    smallContext.drawImage(bitmap, 0, 0, BLURHASH_SIZE, BLURHASH_SIZE);
    const pixels = smallContext.getImageData(0, 0, BLURHASH_SIZE, BLURHASH_SIZE).data;
    const blurhash = encode(pixels, BLURHASH_SIZE, BLURHASH_SIZE, 4, 3);
    return { blob, width: size.width, height: size.height, blurhash };
  } finally {
    bitmap.close();
  }
}

function encodeAs(canvas: AnyCanvas, type: string): Promise<Blob> {
  if ('convertToBlob' in canvas) return canvas.convertToBlob({ type, quality: WEBP_QUALITY });
  return new Promise((resolve, reject) =>
    canvas.toBlob((blob) => (blob ? resolve(blob) : reject(new Error(`Encode image error: the canvas gave no ${type}`))), type, WEBP_QUALITY),
  );
}

/**
 * WebP where the platform encodes it. A canvas that cannot quietly hands back PNG instead, which
 * is far larger for a photo and must not be sent labelled as WebP: then the picture goes as JPEG.
 */
export async function compressCanvas(canvas: AnyCanvas): Promise<Blob> {
  const webp = await encodeAs(canvas, 'image/webp');
  if (webp.type === 'image/webp') return webp;
  const jpeg = await encodeAs(canvas, 'image/jpeg');
  return jpeg.type === 'image/jpeg' ? jpeg : webp;
}
