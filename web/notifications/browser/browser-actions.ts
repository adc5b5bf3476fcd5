import { z } from 'zod';
import { callEndpoint } from '../../core/api/endpoint';
import { routeForTarget } from '../../core/shell/notification-targets';
import type { NotificationAction } from '../ipc/notification-model';

export class InvalidWebNotificationActionError extends Error {
  constructor(message: string) {
    super(message);
    this.name = 'InvalidWebNotificationActionError';
  }
}

export interface BrowserActionDeps {
  organizationId: string;
  navigate(route: string): void;
}

const escapeHtml = (text: string) =>
  text.replace(/[&<>"']/g, (c) => ({ '&': '&amp;', '<': '&lt;', '>': '&gt;', '"': '&quot;', "'": '&#39;' })[c]!);

/** Carries out a notification's action in the page itself (browser environment). */
export function createBrowserActions({ organizationId, navigate }: BrowserActionDeps) {
  return {
    async dispatch(action: NotificationAction, { replyText }: { replyText?: string } = {}): Promise<void> {
      if (action.target.organizationId !== organizationId) {
        throw new InvalidWebNotificationActionError('Browser notification action is not for the Active Organization');
      }
      const target = action.target.target;
      switch (action.type) {
        case 'open-target':
          navigate(routeForTarget(target));
          return;
        case 'mark-read':
          if (!action.alertId) throw new InvalidWebNotificationActionError('Notification Service Alert read requires alertId');
          await callEndpoint(
            'notification',
            { method: 'PATCH', url: `/v1/notifications/me/alerts/${encodeURIComponent(action.alertId)}`, data: { read: true } },
            z.unknown(),
          );
          return;
        case 'reply': {
          if (!replyText || replyText.trim() === '') {
            throw new InvalidWebNotificationActionError('Notification reply requires non-blank replyText');
          }
          const content = `<p>${escapeHtml(replyText)}</p>`;
          if (target.type === 'chat-thread') {
            await callEndpoint('chat', { method: 'POST', url: `/v1/chat/messages/${encodeURIComponent(target.threadRootId)}/replies`, data: { content } }, z.unknown());
            return;
          }
          if (target.type !== 'chat-conversation' && target.type !== 'chat-message') {
            throw new InvalidWebNotificationActionError(`Notification reply cannot target ${target.type}`);
          }
          const data = target.type === 'chat-message' ? { content, replyToId: target.messageId } : { content };
          await callEndpoint('chat', { method: 'POST', url: `/v1/chat/conversations/${encodeURIComponent(target.conversationId)}/messages`, data }, z.unknown());
          return;
        }
        case 'answer-ring':
          if (target.type !== 'call-room' || !target.conversationId) {
            throw new InvalidWebNotificationActionError('Answer Ring requires a call-room with conversationId');
          }
          await callEndpoint('chat', { method: 'POST', url: `/v1/chat/conversations/${encodeURIComponent(target.conversationId)}/live-room` }, z.unknown());
          navigate(routeForTarget(target));
          return;
        case 'decline-ring':
          if (target.type !== 'call-room') throw new InvalidWebNotificationActionError('Decline Ring requires a call-room');
          await callEndpoint('chat', { method: 'DELETE', url: `/v1/chat/live-rooms/${encodeURIComponent(target.roomId)}/rings/me` }, z.unknown());
          return;
      }
    },
  };
}
