// Page side of the WebP preparation benchmark: makes a 12-megapixel photo, then prepares it as
// the chat does (worker re-encode to WebP with a blur hash) while long tasks on the page are
// recorded; the same encode done on the page is measured too, for comparison.
import { encodeImage } from '../../web/chat/attachments/image-encoding';
import { prepare } from '../../web/chat/attachments/prepare';
import { watchLongTasks } from './long-tasks';

export async function makePhoto(width: number, height: number): Promise<number> {
  const canvas = Object.assign(document.createElement('canvas'), { width, height });
  const context = canvas.getContext('2d')!;
  // Noise over a gradient, so the encoder has real detail to work on.
  const gradient = context.createLinearGradient(0, 0, width, height);
  gradient.addColorStop(0, '#1e6091');
  gradient.addColorStop(1, '#f4a261');
  context.fillStyle = gradient;
  context.fillRect(0, 0, width, height);
  const tile = context.createImageData(256, 256);
  for (let i = 0; i < tile.data.length; i += 4) {
    const v = Math.random() * 60;
    tile.data[i] = v;
    tile.data[i + 1] = v;
    tile.data[i + 2] = v;
    tile.data[i + 3] = 60;
  }
  const noise = await createImageBitmap(tile);
  for (let x = 0; x < width; x += 256) for (let y = 0; y < height; y += 256) context.drawImage(noise, x, y);
  const blob = await new Promise<Blob>((resolve) => canvas.toBlob((b) => resolve(b!), 'image/jpeg', 0.92));
  (window as unknown as { photo: File }).photo = new File([blob], 'photo.jpg', { type: 'image/jpeg' });
  return blob.size;
}

/** Waits two frames so that long tasks of what came before are reported before watching starts. */
const settle = () => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve)));

export async function prepareInWorker() {
  const photo = (window as unknown as { photo: File }).photo;
  await settle();
  const stop = watchLongTasks();
  const started = performance.now();
  const { file, meta } = await prepare(photo, 'photo');
  const ms = performance.now() - started;
  await settle();
  const longTasks = stop();
  return { ms, longTasks, width: meta.width, height: meta.height, bytes: file.size, type: file.type, blurhash: meta.blurhash };
}

export async function prepareOnPage() {
  const photo = (window as unknown as { photo: File }).photo;
  await settle();
  const stop = watchLongTasks();
  const started = performance.now();
  const result = await encodeImage(photo, (width, height) => Object.assign(document.createElement('canvas'), { width, height }));
  const ms = performance.now() - started;
  await settle();
  return { ms, longTasks: stop(), bytes: result.blob.size };
}

/** Proof that long tasks are seen here: a 120 ms busy loop must show up as one. */
export async function calibrate() {
  await settle();
  const stop = watchLongTasks();
  const until = performance.now() + 120;
  while (performance.now() < until) {
    // busy on purpose
  }
  await settle();
  return { longTasks: stop(), workerLoaded: performance.getEntriesByType('resource').some((entry) => entry.name.includes('image-worker')) };
}
