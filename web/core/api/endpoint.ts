import type { z } from 'zod';
import { currentApiConfiguration } from './api-config';
import { sendRequest, type ApiClientKind, type ApiRequest } from './http-client';

export type CancellablePromise<T> = Promise<T> & { cancel(): void };

/** Per-call options an endpoint function accepts; they win over the endpoint's own description. */
export type RequestOptions = Partial<Omit<ApiRequest, 'url'>>;

/**
 * What every endpoint function does: its own abort controller (fed by the caller's signal),
 * the merged request, and a promise of the parsed answer that can be cancelled.
 */
export function callEndpoint<T>(
  kind: ApiClientKind,
  description: ApiRequest,
  schema?: z.ZodType<T>,
  options: RequestOptions = {},
  signal?: AbortSignal,
): CancellablePromise<T> {
  const configuration = currentApiConfiguration();
  const controller = new AbortController();
  const callerSignal = options.signal ?? signal;
  if (callerSignal?.aborted) controller.abort();
  else callerSignal?.addEventListener('abort', () => controller.abort(), { once: true });

  const request: ApiRequest = {
    ...description,
    ...options,
    headers: { ...description.headers, ...options.headers },
    signal: controller.signal,
  };
  const promise = sendRequest(kind, request, schema, configuration) as CancellablePromise<T>;
  promise.cancel = () => controller.abort();
  return promise;
}
