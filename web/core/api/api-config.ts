import type { SessionRecord } from '../session/session-record';
import type { TokenUpdate } from '../session/session-store';
import { TokenService } from './token-service';

/** What `configureApiClient` is given for one organization. */
export interface ApiClientOptions {
  baseURL: string;
  chatBaseURL: string;
  notificationBaseURL: string;
  readSession: () => SessionRecord | null;
  saveTokens: (update: TokenUpdate) => SessionRecord;
  isSessionExpiring: (session: SessionRecord) => boolean;
  onSessionExpired: () => void;
  onPasswordChangeRequired: () => void;
  /** Wraps the token rotation so that one window at a time rotates (desktop). */
  coordinateRefresh?: (input: {
    observedRefreshToken: string;
    readLatest: () => { refreshToken: string; value: string } | null;
    rotate: () => Promise<string>;
  }) => Promise<string>;
}

/** One configuration with its own token service; a request keeps the one it started with. */
export interface ApiConfiguration {
  readonly options: ApiClientOptions;
  readonly tokens: TokenService;
}

let current: ApiConfiguration | null = null;

export function configureApiClient(options: ApiClientOptions): ApiConfiguration {
  current = { options, tokens: new TokenService(options) };
  return current;
}

export function currentApiConfiguration(): ApiConfiguration {
  if (!current) {
    throw new Error(
      'The API client is not configured: call configureApiClient({ baseURL, chatBaseURL, notificationBaseURL, ' +
        'readSession, saveTokens, isSessionExpiring, onSessionExpired, onPasswordChangeRequired }) first.',
    );
  }
  return current;
}

export function resetApiClientForTests(): void {
  current = null;
}

export function getValidAccessToken(): Promise<string | null> {
  return currentApiConfiguration().tokens.getValidAccessToken();
}

export function recoverAuthentication(): Promise<'retry' | 'fatal'> {
  return currentApiConfiguration().tokens.recoverAuthentication();
}
