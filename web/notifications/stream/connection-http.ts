import { z } from 'zod';
import type { SessionRecord } from '../../core/session/session-record';

export class AuthenticationRequiredError extends Error {
  constructor() {
    super('Organization login required');
    this.name = 'AuthenticationRequiredError';
  }
}

export class HttpRequestError extends Error {
  constructor(
    readonly status: number,
    message: string,
  ) {
    super(message);
    this.name = 'HttpRequestError';
  }
}

export type ChatAction =
  | { type: 'mark-read'; conversationId: string; lastReadMessageId: string }
  | { type: 'reply'; conversationId: string; content: string; id?: string; replyToId?: string };

/** The requests an organization connection makes; each carries its own origin and token. */
export interface ConnectionHttp {
  refreshSession(apiOrigin: string, refreshToken: string): Promise<SessionRecord>;
  chatUnreadSummary(chatApiOrigin: string, token: string): Promise<{ unreadMessages: number; unreadConversations: number }>;
  chatAction(chatApiOrigin: string, token: string, action: ChatAction): Promise<void>;
  notificationReconciliation(notificationOrigin: string, token: string): Promise<void>;
}

const refreshAnswer = z.object({
  accessToken: z.string().min(1),
  refreshToken: z.string().min(1),
  expiresIn: z.number().positive(),
  user: z.object({ id: z.string().min(1) }),
});
const unreadAnswer = z.object({
  unreadMessages: z.number().int().min(0),
  unreadConversations: z.number().int().min(0),
});

const bearer = (token: string) => ({ Authorization: `Bearer ${token}` });

async function send(url: string, init: RequestInit, timeoutMs?: number): Promise<Response> {
  const controller = new AbortController();
  const timer = timeoutMs ? setTimeout(() => controller.abort(), timeoutMs) : undefined;
  try {
    return await fetch(url, { ...init, signal: controller.signal });
  } finally {
    clearTimeout(timer);
  }
}

export function createConnectionHttp(now: () => number = Date.now): ConnectionHttp {
  return {
    async refreshSession(apiOrigin, refreshToken) {
      const response = await send(
        new URL('/v1/auth/refresh', apiOrigin).toString(),
        { method: 'POST', headers: { 'Content-Type': 'application/json' }, body: JSON.stringify({ refreshToken }) },
        8000,
      );
      if ([400, 401, 403].includes(response.status)) throw new AuthenticationRequiredError();
      if (!response.ok) throw new HttpRequestError(response.status, 'Session refresh failed');
      const answer = refreshAnswer.parse(await response.json());
      return {
        access_token: answer.accessToken,
        refresh_token: answer.refreshToken,
        expires_at: Math.floor(now() / 1000) + answer.expiresIn,
        user: { id: answer.user.id },
      };
    },
    async chatUnreadSummary(chatApiOrigin, token) {
      const response = await send(new URL('/v1/chat/conversations/unread-summary', chatApiOrigin).toString(), {
        headers: bearer(token),
      });
      if (response.status === 401 || response.status === 403) throw new AuthenticationRequiredError();
      if (!response.ok) throw new HttpRequestError(response.status, 'Unread reconciliation failed');
      return unreadAnswer.parse(await response.json());
    },
    async chatAction(chatApiOrigin, token, action) {
      const path = `/v1/chat/conversations/${encodeURIComponent(action.conversationId)}`;
      const request =
        action.type === 'mark-read'
          ? { method: 'PATCH', url: `${path}/state`, body: { lastReadMessageId: action.lastReadMessageId } }
          : {
              method: 'POST',
              url: `${path}/messages`,
              body: {
                content: action.content,
                ...(action.id ? { id: action.id } : {}),
                ...(action.replyToId ? { replyToId: action.replyToId } : {}),
              },
            };
      const response = await send(new URL(request.url, chatApiOrigin).toString(), {
        method: request.method,
        headers: { ...bearer(token), 'Content-Type': 'application/json' },
        body: JSON.stringify(request.body),
      });
      if (response.status === 401 || response.status === 403) throw new AuthenticationRequiredError();
      if (!response.ok) throw new HttpRequestError(response.status, 'Chat action failed');
    },
    async notificationReconciliation(notificationOrigin, token) {
      await send(new URL('/v1/notifications/me/summary', notificationOrigin).toString(), { headers: bearer(token) });
    },
  };
}

/** The notification HTTP origin from the profile's socket origin: wss → https, else http. */
export function notificationHttpOrigin(socketOrigin: string): string {
  let url: URL;
  try {
    url = new URL(socketOrigin);
  } catch {
    throw new Error('Notification Service requires a trusted HTTP API origin');
  }
  const scheme = url.protocol === 'wss:' ? 'https:' : 'http:';
  const origin = new URL(`${scheme}//${url.host}`);
  if (origin.protocol !== 'http:' && origin.protocol !== 'https:') {
    throw new Error('Notification Service requires a trusted HTTP API origin');
  }
  return origin.origin;
}
