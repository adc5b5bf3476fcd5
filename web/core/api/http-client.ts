import type { z } from 'zod';
import { desktopClientIdentity } from '../config/client-identity';
import { currentApiConfiguration, type ApiConfiguration } from './api-config';
import { ApiError, isFatalAuthError } from './api-error';
import { NETWORK_ERROR_MESSAGE, parseProblemDetails } from './problem-details';

export type ApiClientKind = 'main' | 'chat' | 'notification';

export type QueryValue = string | number | boolean | null | undefined;

/** One request as an endpoint function describes it. */
export interface ApiRequest {
  method?: string;
  url: string;
  params?: Record<string, QueryValue>;
  data?: unknown;
  headers?: Record<string, string>;
  signal?: AbortSignal;
}

/** Sign-in calls answer 401 for wrong credentials; refreshing cannot help them. */
const NO_REFRESH_PATHS = new Set([
  '/v1/auth/login',
  '/v1/auth/refresh',
  '/v1/auth/otp/send',
  '/v1/auth/otp/verify',
  '/v1/auth/google/callback',
]);

export function baseUrlOf(configuration: ApiConfiguration, kind: ApiClientKind): string {
  const { options } = configuration;
  return kind === 'main' ? options.baseURL : kind === 'chat' ? options.chatBaseURL : options.notificationBaseURL;
}

function buildUrl(base: string, request: ApiRequest): string {
  const query = new URLSearchParams();
  for (const [key, value] of Object.entries(request.params ?? {})) {
    if (value !== undefined && value !== null) query.set(key, String(value));
  }
  const search = query.toString();
  return `${base.replace(/\/$/, '')}${request.url}${search ? `?${search}` : ''}`;
}

function hasHeader(headers: Record<string, string>, name: string): boolean {
  return Object.keys(headers).some((key) => key.toLowerCase() === name.toLowerCase());
}

function withoutHeader(headers: Record<string, string>, name: string): Record<string, string> {
  return Object.fromEntries(Object.entries(headers).filter(([key]) => key.toLowerCase() !== name.toLowerCase()));
}

function cancelledError(request: ApiRequest): ApiError {
  return new ApiError({ message: `${request.method ?? 'GET'} ${request.url} was cancelled`, status: 0, cancelled: true });
}

async function prepareHeaders(configuration: ApiConfiguration, request: ApiRequest): Promise<Record<string, string>> {
  let headers: Record<string, string> = { 'Content-Type': 'application/json', ...request.headers };
  const identity = desktopClientIdentity();
  if (identity) headers['X-Braxo-Client'] = identity;
  if (request.data instanceof FormData) headers = withoutHeader(headers, 'Content-Type');
  if (!hasHeader(headers, 'Authorization')) {
    const token = await configuration.tokens.getValidAccessToken();
    if (token) headers.Authorization = `Bearer ${token}`;
  }
  return headers;
}

async function exchange(
  configuration: ApiConfiguration,
  kind: ApiClientKind,
  request: ApiRequest,
  headers: Record<string, string>,
): Promise<{ response: Response; body: unknown }> {
  if (request.signal?.aborted) throw cancelledError(request);
  const method = request.method ?? 'GET';
  const body =
    request.data === undefined ? undefined : request.data instanceof FormData ? request.data : JSON.stringify(request.data);
  let response: Response;
  try {
    response = await fetch(buildUrl(baseUrlOf(configuration, kind), request), {
      method,
      headers,
      body,
      signal: request.signal,
      credentials: 'omit',
    });
  } catch (error) {
    if (request.signal?.aborted) throw cancelledError(request);
    // The message is shown as it is by screens that show an error's own text.
    throw new ApiError({ message: NETWORK_ERROR_MESSAGE, status: 0, cause: error });
  }
  const text = await response.text().catch(() => '');
  let parsed: unknown = null;
  if (text !== '') {
    try {
      parsed = JSON.parse(text);
    } catch {
      parsed = text;
    }
  }
  return { response, body: parsed };
}

function failure(request: ApiRequest, response: Response, body: unknown): ApiError {
  return new ApiError({
    message: `${request.method ?? 'GET'} ${request.url} failed with status ${response.status}`,
    status: response.status,
    problem: parseProblemDetails(body),
  });
}

/** Gets a new token for a request that was answered 401, as the main API's rule says. */
async function tokenAfterUnauthorized(configuration: ApiConfiguration): Promise<string> {
  const running = configuration.tokens.pendingRefresh();
  if (running) return running;
  try {
    return await configuration.tokens.refresh();
  } catch (error) {
    if (isFatalAuthError(error)) configuration.options.onSessionExpired();
    throw error;
  }
}

/**
 * Sends one request through a client. The configuration in force when it starts stays with it,
 * so a retry after a refresh uses the same organization's tokens.
 */
export async function sendRequest<T>(
  kind: ApiClientKind,
  request: ApiRequest,
  schema?: z.ZodType<T>,
  configuration: ApiConfiguration = currentApiConfiguration(),
): Promise<T> {
  if (request.signal?.aborted) throw cancelledError(request);
  const headers = await prepareHeaders(configuration, request);
  let { response, body } = await exchange(configuration, kind, request, headers);

  if (kind === 'main' && response.status === 401 && !NO_REFRESH_PATHS.has(request.url.split('?')[0]!)) {
    const token = await tokenAfterUnauthorized(configuration);
    ({ response, body } = await exchange(configuration, kind, request, { ...headers, Authorization: `Bearer ${token}` }));
  }
  if (!response.ok) {
    const error = failure(request, response, body);
    if (kind === 'main' && response.status === 403 && error.problem?.code === 'PASSWORD_CHANGE_REQUIRED') {
      configuration.options.onPasswordChangeRequired();
    }
    throw error;
  }
  if (!schema) return body as T;
  const parsed = schema.safeParse(body);
  if (!parsed.success) {
    throw new ApiError({
      message: `${request.method ?? 'GET'} ${request.url} answered a body of the wrong shape`,
      status: response.status,
    });
  }
  return parsed.data;
}
