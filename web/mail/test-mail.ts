import { vi } from 'vitest';
import { signInFakeSession } from '../core/api/fake-api-server';
import type { FullMessage, MessageSummary } from './api';

export const ME = 'user-me';

export function aSummary(changes: Partial<MessageSummary> = {}): MessageSummary {
  return {
    id: 'm1',
    subject: 'گزارش هفتگی',
    snippet: 'سلام، گزارش این هفته پیوست است.',
    createdAt: '2026-12-14T09:30:00.000Z',
    updatedAt: '2026-12-14T09:30:00.000Z',
    status: 'sent',
    version: 1,
    read: false,
    bookmarked: false,
    archived: false,
    deleted: false,
    silent: false,
    isEncrypted: false,
    sender: { id: 'user-sara', fullName: 'سارا احمدی', avatarUrl: null },
    recipientCount: 1,
    tags: [],
    remindAt: null,
    remindRepeat: null,
    notifyBeforeMinutes: 0,
    reminderTimezone: 'UTC',
    ...changes,
  };
}

export function aFull(changes: Partial<FullMessage> = {}): FullMessage {
  return {
    ...aSummary(),
    body: '<p>سلام، گزارش این هفته پیوست است.</p>',
    recipients: [{ userId: ME, user: { fullName: 'من' }, recipientType: 'to', read: false }],
    attachments: [],
    replies: [],
    parent: null,
    ...changes,
  };
}

export interface Recorded {
  method: string;
  path: string;
  query: URLSearchParams;
  body: unknown;
}

type Answer = { status: number; body?: unknown };
type Route = (request: Recorded) => Answer | undefined | Promise<Answer | undefined>;

/** A fake main API answering by method and path; unanswered requests get 404. Every request is recorded. */
export function fakeMailServer(route: Route) {
  const requests: Recorded[] = [];
  signInFakeSession(ME);
  vi.stubGlobal(
    'fetch',
    vi.fn(async (url: string, init: RequestInit) => {
      const { pathname, searchParams } = new URL(url);
      const request = { method: init.method ?? 'GET', path: pathname, query: searchParams, body: init.body ? JSON.parse(String(init.body)) : undefined };
      requests.push(request);
      const answer = (await route(request)) ?? { status: 404, body: { type: 'about:blank', title: 'Not found', status: 404, code: 'NOT_FOUND' } };
      return new Response(answer.body === undefined ? null : JSON.stringify(answer.body), { status: answer.status });
    }),
  );
  return { requests, count: (method: string, path: string) => requests.filter((r) => r.method === method && r.path === path).length };
}

export const page = (items: MessageSummary[], nextCursor: string | null = null) => ({ items, pageInfo: { nextCursor, hasMore: nextCursor !== null } });
