import { z } from 'zod';
import { encodeImage, type EncodedImage } from './image-encoding';

const answerSchema = z.union([
  z.object({
    id: z.number(),
    result: z.object({ blob: z.instanceof(Blob), width: z.number(), height: z.number(), blurhash: z.string() }),
  }),
  z.object({ id: z.number(), error: z.string() }),
]);

let worker: Worker | null = null;
let workerBroken = false;
let nextId = 1;
const waiting = new Map<number, { resolve(image: EncodedImage): void; reject(error: Error): void }>();

function canUseWorker(): boolean {
  return !workerBroken && typeof Worker !== 'undefined' && typeof OffscreenCanvas !== 'undefined';
}

function imageWorker(): Worker {
  if (worker) return worker;
  const created = new Worker(new URL('./image-worker.ts', import.meta.url), { type: 'module', name: 'image-encoder' });
  created.onmessage = (event: MessageEvent<unknown>) => {
    const answer = answerSchema.safeParse(event.data);
    if (!answer.success) return;
    const pending = waiting.get(answer.data.id);
    waiting.delete(answer.data.id);
    if (!pending) return;
    if ('result' in answer.data) pending.resolve(answer.data.result);
    else pending.reject(new Error(answer.data.error));
  };
  // A worker that cannot start (a page without worker support for its scheme) is given up for good.
  created.onerror = (event) => {
    event.preventDefault();
    workerBroken = true;
    worker = null;
    created.terminate();
    for (const [, pending] of waiting) pending.reject(new Error('Encode image error: the worker stopped'));
    waiting.clear();
  };
  worker = created;
  return created;
}

function onPage(blob: Blob): Promise<EncodedImage> {
  return encodeImage(blob, (width, height) => Object.assign(document.createElement('canvas'), { width, height }));
}

/**
 * Re-encodes a picture in a worker so the page stays responsive; where no worker can draw,
 * or the worker fails to start, it is done on the page instead.
 */
export async function encodeImageOffThread(blob: Blob): Promise<EncodedImage> {
  if (!canUseWorker()) return onPage(blob);
  try {
    const target = imageWorker();
    const id = nextId++;
    return await new Promise<EncodedImage>((resolve, reject) => {
      waiting.set(id, { resolve, reject });
      target.postMessage({ id, blob });
    });
  } catch (error) {
    if (!workerBroken) throw error;
    return onPage(blob);
  }
}
