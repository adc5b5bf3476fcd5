import { describe, expect, it } from 'vitest';
import { routeForTarget, targetForRoute, type NotificationTarget } from './notification-targets';
import { organizationGradient, organizationInitials } from './organization-avatar';
import { trayEventSchema } from './tray-events';

const C = '0190a5d2-ac96-774b-bcce-b302099a8057';
const M = '0190a5d2-ac96-774b-bcce-b302099a8058';
const T = '0190a5d2-ac96-774b-bcce-b302099a8059';

describe('notification targets and routes', () => {
  it.each<[NotificationTarget, string]>([
    [{ type: 'mail-message', messageId: M }, `/panel/messages?messageId=${M}`],
    [{ type: 'calendar-event', eventId: M, date: '2026-08-01' }, '/panel/calendar?date=2026-08-01'],
    [{ type: 'calendar-date', date: '2026-08-01' }, '/panel/calendar?date=2026-08-01'],
    [{ type: 'chat-conversation', conversationId: C }, `/panel/chat/${C}`],
    [{ type: 'chat-message', conversationId: C, messageId: M }, `/panel/chat/${C}?msg=${M}`],
    [{ type: 'chat-thread', conversationId: C, messageId: M, threadRootId: T }, `/panel/chat/${C}?msg=${M}&thread=${T}`],
    [{ type: 'call-room', roomId: M, conversationId: C }, `/panel/chat/${C}`],
    [{ type: 'alert-list' }, '/panel'],
    [{ type: 'organization-login' }, '/auth/login/psw'],
  ])('%o → %s', (target, route) => {
    expect(routeForTarget(target)).toBe(route);
  });

  it('has no route for a call room without its conversation', () => {
    expect(() => routeForTarget({ type: 'call-room', roomId: M })).toThrow('A call-room web route requires conversationId');
  });

  it.each<[string, NotificationTarget | null]>([
    [`/panel/chat/${C}?msg=${M}&thread=${T}`, { type: 'chat-thread', conversationId: C, messageId: M, threadRootId: T }],
    [`/panel/chat/${C}?msg=${M}`, { type: 'chat-message', conversationId: C, messageId: M }],
    [`/panel/chat/${C}`, { type: 'chat-conversation', conversationId: C }],
    [`/panel/messages?messageId=${M}`, { type: 'mail-message', messageId: M }],
    ['/panel/calendar?date=2026-08-01', { type: 'calendar-date', date: '2026-08-01' }],
    ['/auth/login/psw', { type: 'organization-login' }],
    ['/panel/chat/not-a-uuid', null],
    [`/panel/chat/${C}/extra`, null],
    ['/panel/calendar?date=tomorrow', null],
    ['/panel/files', null],
  ])('%s is recognised', (route, target) => {
    expect(targetForRoute(route)).toEqual(target);
  });
});

describe('organization avatar', () => {
  it.each([
    ['سازمان البرز', 'سا'],
    ['alborz team', 'AT'],
    ['alborz', 'AL'],
    ['  z  ', 'Z'],
  ])('initials of %s', (title, initials) => {
    expect(organizationInitials(title)).toBe(initials);
  });

  it('derives the same two hues from the title hash every time', () => {
    // "ab": h = 97 * 31 + 98 = 3105; hue1 = 3105 % 360 = 225; hue2 = (225 + 40 + 0) % 360 = 265
    expect(organizationGradient('ab')).toBe('linear-gradient(135deg, hsl(225 70% 50%), hsl(265 70% 40%))');
    // a long title overflows 32 bits: the hash wraps, and is read unsigned for the hues
    expect(organizationGradient('a'.repeat(40))).toBe('linear-gradient(135deg, hsl(352 70% 50%), hsl(64 70% 40%))');
  });
});

describe('tray events', () => {
  it.each<[string, unknown, boolean]>([
    ['a logout-all', { version: 1, type: 'logout-all' }, true],
    ['an organization choice', { version: 1, type: 'organization-selected', action: { type: 'switch-organization', organizationId: 'alborz.localhost' } }, true],
    ['an upper-case organization id', { version: 1, type: 'organization-selected', action: { type: 'switch-organization', organizationId: 'Alborz.localhost' } }, false],
    ['another action type', { version: 1, type: 'organization-selected', action: { type: 'open', organizationId: 'alborz.localhost' } }, false],
    ['version 2', { version: 2, type: 'logout-all' }, false],
    ['an unknown key', { version: 1, type: 'logout-all', extra: true }, false],
  ])('%s is accepted: %s', (_name, payload, accepted) => {
    expect(trayEventSchema.safeParse(payload).success).toBe(accepted);
  });
});
