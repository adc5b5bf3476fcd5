import type { NotificationEvent } from '../stream/stream-frames';

let counter = 0;

/** A UUID (version 7 shape) unique within the test run. */
export function testUuid(): string {
  counter += 1;
  const hex = counter.toString(16).padStart(12, '0');
  return `0190f4a8-7b2c-7d3e-8f10-${hex}`;
}

export const CONVERSATION = '0190f4a8-0000-7000-8000-00000000c0de';

export function chatEvent(overrides: Partial<NotificationEvent> = {}, occurredAt = new Date()): NotificationEvent {
  const target = { type: 'chat-conversation' as const, conversationId: CONVERSATION };
  return {
    eventId: testUuid(),
    occurredAt: occurredAt.toISOString(),
    kind: 'chat.message.received',
    target,
    preview: {
      level: 'sender-and-preview',
      organizationName: 'زاگرس',
      senderName: 'نرگس جعفری',
      excerpt: 'سلام',
    },
    actions: [{ type: 'open-target', target }],
    ...overrides,
  } as NotificationEvent;
}
