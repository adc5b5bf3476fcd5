/// <reference lib="webworker" />
import { encodeImage } from './image-encoding';

/** Re-encodes pictures away from the page: one request `{id, blob}` in, `{id, result}` or `{id, error}` out. */
const scope = self as unknown as DedicatedWorkerGlobalScope;
scope.onmessage = async (event: MessageEvent<{ id: number; blob: Blob }>) => {
  const { id, blob } = event.data;
  try {
    const result = await encodeImage(blob, (width, height) => new OffscreenCanvas(width, height));
    scope.postMessage({ id, result });
  } catch (error) {
    scope.postMessage({ id, error: error instanceof Error ? error.message : String(error) });
  }
};
