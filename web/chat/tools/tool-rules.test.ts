import { describe, expect, it } from 'vitest';
import {
  canCurateOfficialChannel,
  canDeleteConversation,
  canManageConversationMembers,
  conversationAvatarIdentity,
} from '../presentation';
import { aConversation, aMessage, ME } from '../test-data';
import { forwardOrigin } from '../ui/message-item';
import { avatarProblem } from './avatar-field';
import { searchCounter } from './conversation-search';
import { detailsProblem } from './info-panel';
import { orderedPins, previousPinIndex } from './pins';
import { deleteConfirmed } from './remove-conversation-dialogs';

describe('conversation details', () => {
  it.each([
    { name: 'تیم', description: '', problem: null },
    { name: '   ', description: '', problem: 'نام نمی‌تواند خالی باشد' },
    { name: 'ن'.repeat(80), description: 'د'.repeat(280), problem: null },
    { name: 'ن'.repeat(81), description: '', problem: 'حداکثر 80 کاراکتر' },
    { name: 'تیم', description: 'د'.repeat(281), problem: 'حداکثر 280 کاراکتر' },
  ])('name of $name.length and description of $description.length → $problem', ({ name, description, problem }) => {
    expect(detailsProblem(name, description)).toBe(problem);
  });

  it.each([
    { type: 'image/png', size: 10 * 1024 * 1024, problem: null },
    { type: 'image/jpeg', size: 10 * 1024 * 1024 + 1, problem: 'حجم فایل نباید بیشتر از ۱۰ مگابایت باشد' },
    { type: 'application/pdf', size: 10, problem: 'لطفاً یک فایل تصویری انتخاب کنید' },
  ])('an avatar of $type and $size bytes → $problem', ({ type, size, problem }) => {
    expect(avatarProblem({ type, size })).toBe(problem);
  });

  it.each([
    { typed: 'تیم آلبرز', title: 'تیم آلبرز', enabled: true },
    { typed: '  تیم آلبرز ', title: 'تیم آلبرز ', enabled: true },
    { typed: 'تیم', title: 'تیم آلبرز', enabled: false },
    { typed: 'تیم  آلبرز', title: 'تیم آلبرز', enabled: false },
  ])('typing "$typed" for "$title" enables delete: $enabled', ({ typed, title, enabled }) => {
    expect(deleteConfirmed(typed, title)).toBe(enabled);
  });
});

describe('pins', () => {
  it('orders pins by creation time, ties by id', () => {
    const at = '2026-08-01T10:00:00.000Z';
    const [a, b, c] = [aMessage({ id: 'b', createdAt: at }), aMessage({ id: 'a', createdAt: at }), aMessage({ id: 'z', createdAt: '2026-07-01T00:00:00.000Z' })];
    expect(orderedPins([a!, b!, c!]).map((pin) => pin.id)).toEqual(['z', 'a', 'b']);
  });

  it.each([
    { index: 2, count: 3, previous: 1 },
    { index: 0, count: 3, previous: 2 },
    { index: 0, count: 1, previous: 0 },
  ])('after pin $index of $count the bar shows pin $previous', ({ index, count, previous }) => {
    expect(previousPinIndex(index, count)).toBe(previous);
  });
});

describe('search counter and forwarded lines', () => {
  it.each([
    { index: 0, count: 0, more: false, text: 'یافت نشد' },
    { index: 0, count: 12, more: false, text: '۱/۱۲' },
    { index: 4, count: 100, more: true, text: '۵/۱۰۰+' },
  ])('$index of $count (more: $more) reads "$text"', ({ index, count, more, text }) => {
    expect(searchCounter(index, count, more)).toBe(text);
  });

  it.each([
    { origin: { name: 'تیم آلبرز', user: { id: 'u', fullName: 'مریم حسینی' } }, text: 'مریم حسینی' },
    { origin: { name: 'تیم آلبرز' }, text: 'تیم آلبرز' },
    { origin: {}, text: 'کاربر' },
  ])('a message forwarded from $origin names $text', ({ origin, text }) => {
    expect(forwardOrigin(origin)).toBe(text);
  });
});

describe('avatars and permissions', () => {
  const member = { role: 'member' as const, notificationLevel: 'all' as const, mutedUntil: null, isArchived: false };
  const admin = { ...member, role: 'admin' as const };
  it.each([
    { case: 'a direct conversation shows its peer', conversation: aConversation({ type: 'direct', peer: { id: 'p', fullName: 'مریم', avatarUrl: 'https://a/p.png' } }), expected: { id: 'p', avatarUrl: 'https://a/p.png', shape: 'circle' } },
    { case: 'an official channel is a rounded square', conversation: aConversation({ id: 'c', type: 'channel', isOfficial: true, avatarUrl: null }), expected: { id: 'c', avatarUrl: null, shape: 'rounded' } },
    { case: 'saved messages show a bookmark', conversation: aConversation({ id: 's', type: 'saved' }), expected: { id: 's', avatarUrl: null, shape: 'bookmark' } },
    { case: 'a group shows itself', conversation: aConversation({ id: 'g', type: 'group', avatarUrl: 'https://a/g.png' }), expected: { id: 'g', avatarUrl: 'https://a/g.png', shape: 'circle' } },
  ])('$case', ({ conversation, expected }) => {
    expect(conversationAvatarIdentity(conversation, ME)).toMatchObject(expected);
  });

  it.each([
    { case: 'a group admin', conversation: aConversation({ type: 'group', membership: admin }), role: 'user', manage: true, remove: true, official: false },
    { case: 'a plain group member', conversation: aConversation({ type: 'group', membership: member }), role: 'user', manage: false, remove: false, official: false },
    { case: 'an organization admin in a channel', conversation: aConversation({ type: 'channel', membership: member }), role: 'admin', manage: true, remove: true, official: true },
    { case: 'the admin of a direct conversation', conversation: aConversation({ type: 'direct', membership: admin }), role: 'user', manage: false, remove: true, official: false },
    { case: 'the saved conversation', conversation: aConversation({ type: 'saved', membership: admin }), role: 'admin', manage: false, remove: false, official: false },
  ])('$case: manage members $manage, delete $remove, mark official $official', ({ conversation, role, manage, remove, official }) => {
    expect([
      canManageConversationMembers(conversation, role),
      canDeleteConversation(conversation, role),
      canCurateOfficialChannel(conversation, role),
    ]).toEqual([manage, remove, official]);
  });
});
