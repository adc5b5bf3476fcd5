import { currentApiConfiguration } from '../../core/api/api-config';
import { getAccessToken, subscribeSession } from '../../core/session/session-store';

export const TOKEN_REFRESH_MS = 30_000;

/**
 * The access token and API address a keep-alive push carries, read from the session every 30 s
 * and whenever the session changes, so they are at hand when the page goes away.
 */
export function keepAliveTokens(): { current(): { baseUrl: string | null; accessToken: string | null }; stop(): void } {
  let value = { baseUrl: null as string | null, accessToken: null as string | null };
  const read = () => {
    let baseUrl: string | null = null;
    try {
      baseUrl = currentApiConfiguration().options.baseURL || null;
    } catch {
      baseUrl = null;
    }
    value = { baseUrl, accessToken: getAccessToken() };
  };
  read();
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
