import { z } from 'zod';
import type { ApiClientOptions } from './api-config';
import { ApiError, isFatalAuthError } from './api-error';
import { parseProblemDetails } from './problem-details';

const REFRESH_TIMEOUT_MS = 8000;

const refreshAnswerSchema = z.object({
  accessToken: z.string().min(1),
  refreshToken: z.string().min(1),
  expiresIn: z.number(),
});

/**
 * Keeps one configured client's access token fresh. At most one refresh runs at a time and
 * every caller that arrives meanwhile shares its result.
 */
export class TokenService {
  private refreshing: Promise<string> | null = null;

  constructor(private readonly options: ApiClientOptions) {}

  isRefreshing(): boolean {
    return this.refreshing !== null;
  }

  /** The running refresh, if any. */
  pendingRefresh(): Promise<string> | null {
    return this.refreshing;
  }

  private currentToken(): string | null {
    return this.options.readSession()?.access_token || null;
  }

  async getValidAccessToken(): Promise<string | null> {
    const session = this.options.readSession();
    if (!session) return null;
    if (!this.options.isSessionExpiring(session)) return session.access_token || null;
    if (!this.refreshing && !session.refresh_token) return session.access_token || null;
    try {
      return await this.refresh();
    } catch {
      return this.currentToken();
    }
  }

  refresh(): Promise<string> {
    if (!this.refreshing) {
      this.refreshing = this.runRefresh().finally(() => {
        this.refreshing = null;
      });
    }
    return this.refreshing;
  }

  async recoverAuthentication(): Promise<'retry' | 'fatal'> {
    if (!this.refreshing && !this.options.readSession()?.refresh_token) return 'fatal';
    try {
      await this.refresh();
      return 'retry';
    } catch (error) {
      return isFatalAuthError(error) ? 'fatal' : 'retry';
    }
  }

  private async runRefresh(): Promise<string> {
    const session = this.options.readSession();
    if (!session?.refresh_token) throw new Error('No refresh token available');
    const observedRefreshToken = session.refresh_token;
    const rotate = () => this.rotateOrAdopt(observedRefreshToken);
    if (!this.options.coordinateRefresh) return rotate();
    return this.options.coordinateRefresh({
      observedRefreshToken,
      readLatest: () => {
        const latest = this.options.readSession();
        return latest ? { refreshToken: latest.refresh_token, value: latest.access_token } : null;
      },
      rotate,
    });
  }

  /**
   * Rotates, and when the server refuses the refresh token, looks at the stored session once
   * more: another window that rotated first has left its new tokens there, and they are this
   * window's too. Only a refusal with no newer tokens stored ends the session.
   */
  private async rotateOrAdopt(observedRefreshToken: string): Promise<string> {
    try {
      return await this.rotate(observedRefreshToken);
    } catch (error) {
      if (!isFatalAuthError(error)) throw error;
      const latest = this.options.readSession();
      if (latest?.access_token && latest.refresh_token && latest.refresh_token !== observedRefreshToken) return latest.access_token;
      throw error;
    }
  }

  /** The rotation itself: a bare request, without bearer token or client identity. */
  private async rotate(refreshToken: string): Promise<string> {
    const controller = new AbortController();
    const timer = setTimeout(() => controller.abort(), REFRESH_TIMEOUT_MS);
    let response: Response;
    try {
      response = await fetch(`${this.options.baseURL}/v1/auth/refresh`, {
        method: 'POST',
        headers: { 'Content-Type': 'application/json' },
        body: JSON.stringify({ refreshToken }),
        signal: controller.signal,
      });
    } catch {
      throw new ApiError({ message: 'POST /v1/auth/refresh got no answer', status: 0 });
    } finally {
      clearTimeout(timer);
    }
    const body: unknown = await response.json().catch(() => null);
    if (!response.ok) {
      throw new ApiError({
        message: `POST /v1/auth/refresh failed with status ${response.status}`,
        status: response.status,
        problem: parseProblemDetails(body),
      });
    }
    const answer = refreshAnswerSchema.safeParse(body);
    if (!answer.success) {
      throw new ApiError({ message: 'POST /v1/auth/refresh answered an unreadable body', status: response.status });
    }
    this.options.saveTokens({
      access_token: answer.data.accessToken,
      refresh_token: answer.data.refreshToken,
      expires_in: answer.data.expiresIn,
    });
    return answer.data.accessToken;
  }
}
