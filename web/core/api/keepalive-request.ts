import { getAccessToken, subscribeSession } from '../session/session-store';
import { currentApiConfiguration } from './api-config';

export const TOKEN_REFRESH_MS = 30_000;

/**
 * Keep-alive requests (sent while the page goes away) are capped at 64 KiB of body in this
 * engine, and their answer is never seen: a caller sends one only when it fits and never
 * marks anything saved after it.
 */
export const KEEPALIVE_BODY_LIMIT = 64 * 1024;

export interface KeepAliveAccess {
  baseUrl: string | null;
  accessToken: string | null;
}

/** The API address and access token as they are now (null when signed out or unconfigured). */
export function currentKeepAliveAccess(): KeepAliveAccess {
  let baseUrl: string | null = null;
  try {
    baseUrl = currentApiConfiguration().options.baseURL || null;
  } catch {
    baseUrl = null;
  }
  return { baseUrl, accessToken: getAccessToken() };
}

/**
 * The access token and API address a keep-alive request carries, read from the session every
 * 30 s and whenever the session changes, so they are at hand when the page goes away.
 */
export function keepAliveTokens(): { current(): KeepAliveAccess; stop(): void } {
  let value = currentKeepAliveAccess();
  const read = () => {
    value = currentKeepAliveAccess();
  };
  const timer = window.setInterval(read, TOKEN_REFRESH_MS);
  const unsubscribe = subscribeSession(read);
  return {
    current: () => value,
    stop() {
      window.clearInterval(timer);
      unsubscribe();
    },
  };
}

/**
 * Sends a JSON request on the main API that outlives the page. False when it cannot go: no
 * address or token, or a body over the keep-alive limit.
 */
export function sendKeepAliveJson(access: KeepAliveAccess, method: string, path: string, body: string): boolean {
  const { baseUrl, accessToken } = access;
  if (!baseUrl || !accessToken) return false;
  if (new Blob([body]).size > KEEPALIVE_BODY_LIMIT) return false;
  try {
    void fetch(`${baseUrl.replace(/\/+$/, '')}${path}`, {
      method,
      keepalive: true,
      credentials: 'omit',
      headers: { Authorization: `Bearer ${accessToken}`, 'Content-Type': 'application/json' },
      body,
    }).catch(() => undefined);
    return true;
  } catch {
    return false;
  }
}
