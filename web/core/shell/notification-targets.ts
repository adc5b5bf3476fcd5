import { z } from 'zod';
import { calendarDateSchema, uuidSchema } from '../api/value-formats';

/** A typed pointer into the workspace, carried by notifications. */
export const notificationTargetSchema = z.discriminatedUnion('type', [
  z.strictObject({ type: z.literal('mail-message'), messageId: uuidSchema }),
  z.strictObject({ type: z.literal('calendar-event'), eventId: uuidSchema, date: calendarDateSchema }),
  z.strictObject({ type: z.literal('calendar-date'), date: calendarDateSchema }),
  z.strictObject({ type: z.literal('chat-conversation'), conversationId: uuidSchema }),
  z.strictObject({ type: z.literal('chat-message'), conversationId: uuidSchema, messageId: uuidSchema }),
  z.strictObject({
    type: z.literal('chat-thread'),
    conversationId: uuidSchema,
    messageId: uuidSchema,
    threadRootId: uuidSchema,
  }),
  z.strictObject({ type: z.literal('call-room'), roomId: uuidSchema, conversationId: uuidSchema.optional() }),
  z.strictObject({ type: z.literal('alert-list') }),
  z.strictObject({ type: z.literal('organization-login') }),
]);

export type NotificationTarget = z.infer<typeof notificationTargetSchema>;

const chatRoute = (conversationId: string, query: Record<string, string> = {}) => {
  const search = new URLSearchParams(query).toString();
  return `/panel/chat/${encodeURIComponent(conversationId)}${search ? `?${search}` : ''}`;
};

/** The route that shows a target. */
export function routeForTarget(target: NotificationTarget): string {
  switch (target.type) {
    case 'mail-message':
      return `/panel/messages?messageId=${encodeURIComponent(target.messageId)}`;
    case 'calendar-event':
    case 'calendar-date':
      return `/panel/calendar?date=${encodeURIComponent(target.date)}`;
    case 'chat-conversation':
      return chatRoute(target.conversationId);
    case 'chat-message':
      return chatRoute(target.conversationId, { msg: target.messageId });
    case 'chat-thread':
      return chatRoute(target.conversationId, { msg: target.messageId, thread: target.threadRootId });
    case 'call-room':
      if (!target.conversationId) throw new Error('A call-room web route requires conversationId');
      return chatRoute(target.conversationId);
    case 'alert-list':
      return '/panel';
    case 'organization-login':
      return '/auth/login/psw';
  }
}

/** The target a route shows, or null when it shows none (or its identifiers are not UUIDs). */
export function targetForRoute(route: string): NotificationTarget | null {
  const url = new URL(route, 'https://route.invalid');
  const query = url.searchParams;
  let candidate: unknown = null;
  const chat = /^\/panel\/chat\/([^/]+)$/.exec(url.pathname);
  if (url.pathname === '/panel/messages' && query.has('messageId')) {
    candidate = { type: 'mail-message', messageId: query.get('messageId') };
  } else if (url.pathname === '/panel/calendar' && query.has('date')) {
    candidate = { type: 'calendar-date', date: query.get('date') };
  } else if (url.pathname === '/auth/login/psw') {
    candidate = { type: 'organization-login' };
  } else if (chat) {
    const conversationId = decodeURIComponent(chat[1]!);
    const messageId = query.get('msg');
    const threadRootId = query.get('thread');
    candidate =
      messageId && threadRootId
        ? { type: 'chat-thread', conversationId, messageId, threadRootId }
        : messageId
          ? { type: 'chat-message', conversationId, messageId }
          : { type: 'chat-conversation', conversationId };
  }
  const parsed = notificationTargetSchema.safeParse(candidate);
  return parsed.success ? parsed.data : null;
}
