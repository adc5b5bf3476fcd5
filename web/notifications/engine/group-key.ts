import type { NotificationTarget } from '../ipc/notification-model';

/** Notifications with the same key are shown as one. */
export function groupKeyOf(organizationId: string, target: NotificationTarget): string {
  switch (target.type) {
    case 'mail-message':
      return JSON.stringify([organizationId, target.type, target.messageId]);
    case 'calendar-event':
      return JSON.stringify([organizationId, target.type, target.eventId, target.date]);
    case 'calendar-date':
      return JSON.stringify([organizationId, target.type, target.date]);
    case 'chat-conversation':
      return JSON.stringify([organizationId, target.type, target.conversationId]);
    case 'chat-message':
      return JSON.stringify([organizationId, target.type, target.conversationId, target.messageId]);
    case 'chat-thread':
      return JSON.stringify([organizationId, target.type, target.conversationId, target.messageId, target.threadRootId]);
    case 'call-room':
      return JSON.stringify([organizationId, target.type, target.roomId, target.conversationId ?? '']);
    case 'alert-list':
    case 'organization-login':
      return JSON.stringify([organizationId, target.type]);
  }
}

export const ringGroupKey = (organizationId: string, eventId: string) => JSON.stringify([organizationId, 'ring', eventId]);
export const overflowGroupKey = (organizationId: string) => JSON.stringify([organizationId, 'overflow']);
