import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { configureApiClient, resetApiClientForTests } from '../../core/api/api-config';
import type { NotificationAction, NotificationTarget } from '../ipc/notification-model';
import { createBrowserActions } from './browser-actions';

const ORG = 'alborz.example.com';
const C = '0190a1b2-c3d4-7e5f-8a6b-7c8d9e0f1a2b';
const M = '0190a1b2-c3d4-7e5f-8a6b-7c8d9e0f1a2c';
const T = '0190a1b2-c3d4-7e5f-8a6b-7c8d9e0f1a2d';
const A = '0190a1b2-c3d4-7e5f-8a6b-7c8d9e0f1a2e';

let requests: string[];
beforeEach(() => {
  requests = [];
  configureApiClient({
    baseURL: 'https://alborz.localhost',
    chatBaseURL: 'https://chat.alborz.localhost',
    notificationBaseURL: 'https://notify.alborz.localhost',
    readSession: () => ({ access_token: 'tok', refresh_token: 'r', expires_at: Math.floor(Date.now() / 1000) + 3600, user: { id: 'p-1' } }),
    saveTokens: () => {
      throw new Error('no refresh in these tests');
    },
    isSessionExpiring: () => false,
    onSessionExpired: () => {},
    onPasswordChangeRequired: () => {},
  });
  vi.stubGlobal(
    'fetch',
    vi.fn(async (url: string, init: RequestInit) => {
      const { host, pathname } = new URL(url);
      requests.push(`${init.method ?? 'GET'} ${host}${pathname}${init.body ? ` ${String(init.body)}` : ''}`);
      return new Response(null, { status: 204 });
    }),
  );
});
afterEach(() => {
  vi.unstubAllGlobals();
  resetApiClientForTests();
});

const scoped = (target: NotificationTarget, organizationId = ORG) => ({ organizationId, target });

describe('browser notification actions', () => {
  it.each<[string, NotificationAction, string | undefined, string[], string | null]>([
    ['opens a chat message', { type: 'open-target', target: scoped({ type: 'chat-message', conversationId: C, messageId: M }) }, undefined, [], `/panel/chat/${C}?msg=${M}`],
    ['marks an alert read', { type: 'mark-read', target: scoped({ type: 'alert-list' }), alertId: A }, undefined, [`PATCH notify.alborz.localhost/v1/notifications/me/alerts/${A} {"read":true}`], null],
    ['replies in a conversation, escaped', { type: 'reply', target: scoped({ type: 'chat-conversation', conversationId: C }) }, '<b>hi</b>', [`POST chat.alborz.localhost/v1/chat/conversations/${C}/messages {"content":"<p>&lt;b&gt;hi&lt;/b&gt;</p>"}`], null],
    ['replies to a message', { type: 'reply', target: scoped({ type: 'chat-message', conversationId: C, messageId: M }) }, 'باشه', [`POST chat.alborz.localhost/v1/chat/conversations/${C}/messages {"content":"<p>باشه</p>","replyToId":"${M}"}`], null],
    ['replies in a thread', { type: 'reply', target: scoped({ type: 'chat-thread', conversationId: C, messageId: M, threadRootId: T }) }, 'ok', [`POST chat.alborz.localhost/v1/chat/messages/${T}/replies {"content":"<p>ok</p>"}`], null],
    ['declines a ring', { type: 'decline-ring', target: scoped({ type: 'call-room', roomId: T }) }, undefined, [`DELETE chat.alborz.localhost/v1/chat/live-rooms/${T}/rings/me`], null],
  ])('%s', async (_name, action, replyText, sent, route) => {
    const navigate = vi.fn();
    await createBrowserActions({ organizationId: ORG, navigate }).dispatch(action, { replyText });
    expect(requests).toEqual(sent);
    if (route) expect(navigate).toHaveBeenCalledWith(route);
    else expect(navigate).not.toHaveBeenCalled();
  });

  it.each<[string, NotificationAction, string | undefined, string]>([
    ['another organization', { type: 'open-target', target: scoped({ type: 'alert-list' }, 'zagros.example.com') }, undefined, 'Browser notification action is not for the Active Organization'],
    ['mark-read without an alert', { type: 'mark-read', target: scoped({ type: 'alert-list' }), eventId: A }, undefined, 'Notification Service Alert read requires alertId'],
    ['a blank reply', { type: 'reply', target: scoped({ type: 'chat-conversation', conversationId: C }) }, '   ', 'Notification reply requires non-blank replyText'],
    ['a reply to mail', { type: 'reply', target: scoped({ type: 'mail-message', messageId: M }) }, 'ok', 'Notification reply cannot target mail-message'],
    ['answering a ring without conversation', { type: 'answer-ring', target: scoped({ type: 'call-room', roomId: T }) }, undefined, 'Answer Ring requires a call-room with conversationId'],
    ['declining something else', { type: 'decline-ring', target: scoped({ type: 'alert-list' }) }, undefined, 'Decline Ring requires a call-room'],
  ])('refuses %s without a request', async (_name, action, replyText, message) => {
    const dispatch = createBrowserActions({ organizationId: ORG, navigate: () => {} }).dispatch(action, { replyText });
    await expect(dispatch).rejects.toMatchObject({ name: 'InvalidWebNotificationActionError', message });
    expect(requests).toEqual([]);
  });
});
