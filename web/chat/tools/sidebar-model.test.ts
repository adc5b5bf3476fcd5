import { describe, expect, it } from 'vitest';
import type { SidebarFolder } from '../chat-ui-state';
import { aConversation, ME, PEER } from '../test-data';
import { isMuted, nextMuteExpiry, SAVED_PLACEHOLDER_ID, searchPeople, sidebarConversations, unreadBadge } from './sidebar-model';

const summary = (content: string, createdAt: string) => ({ id: `m-${content}`, senderId: PEER, content, kind: 'user' as const, createdAt, attachments: [] });
const team = aConversation({ id: 'team', type: 'group', name: 'تیم آلبرز', lastMessage: summary('<p>گزارش</p>', '2026-08-01T09:00:00Z') });
const news = aConversation({ id: 'news', type: 'channel', name: 'اطلاعیه‌ها', updatedAt: '2026-08-01T11:00:00Z' });
const maryam = aConversation({ id: 'dm', type: 'direct', name: null, peer: { id: PEER, fullName: 'مریم حسینی', avatarUrl: null }, lastMessage: summary('<p>سلام</p>', '2026-08-01T10:00:00Z') });
const old = aConversation({
  id: 'old',
  type: 'group',
  name: 'پروژهٔ قدیمی',
  updatedAt: 'not a time',
  membership: { role: 'member', notificationLevel: 'all', mutedUntil: null, isArchived: true },
});
const saved = aConversation({ id: 'saved', type: 'saved', name: null });
const all = [team, news, maryam, old];

describe('the sidebar list', () => {
  it.each<{ folder: SidebarFolder; query: string; list?: typeof all; expected: string[] }>([
    { folder: 'all', query: '', expected: ['news', 'dm', 'team', SAVED_PLACEHOLDER_ID] },
    { folder: 'all', query: '', list: [...all, saved], expected: ['news', 'dm', 'team', 'saved'] },
    { folder: 'groups', query: '', expected: ['team'] },
    { folder: 'direct', query: '', expected: ['dm'] },
    { folder: 'channels', query: '', expected: ['news'] },
    { folder: 'archived', query: '', expected: ['old'] },
    { folder: 'unread', query: '', list: [{ ...team, unreadCount: 3 }, news], expected: ['team'] },
    { folder: 'all', query: '  مریم ', expected: ['dm'] },
    { folder: 'all', query: 'گزارش', expected: ['team'] },
    { folder: 'all', query: 'ذخیره', expected: [SAVED_PLACEHOLDER_ID] },
    { folder: 'groups', query: 'قدیمی', expected: [] },
  ])('$folder with "$query" lists $expected', ({ folder, query, list = all, expected }) => {
    expect(sidebarConversations(list, { folder, query, userId: ME }).map((item) => item.id)).toEqual(expected);
  });
});

describe('people in the sidebar search', () => {
  const users = [
    { id: 'u-ali', fullName: 'علی رضایی' },
    { id: PEER, fullName: 'مریم حسینی' },
    { id: 'u-zahra', fullName: ' زهرا علیزاده ' },
    { id: ME, fullName: 'مهدی علوی' },
    { id: 'u-none', fullName: null },
  ];
  it.each([
    { case: 'ranks the person first, then names starting with the query', query: 'عل', expected: [ME, 'u-ali', 'u-zahra'] },
    { case: 'leaves out a person who already has a direct conversation', query: 'مریم', expected: [] },
    { case: 'finds nobody for an empty query', query: '  ', expected: [] },
  ])('$case', ({ query, expected }) => {
    expect(searchPeople({ users, query, currentUserId: ME, conversations: [maryam] }).map((hit) => hit.id)).toEqual(expected);
  });

  it('stops at the limit', () => {
    const many = Array.from({ length: 20 }, (_, index) => ({ id: `u${index}`, fullName: `کاربر ${index}` }));
    expect(searchPeople({ users: many, query: 'کاربر', currentUserId: ME, conversations: [] })).toHaveLength(12);
  });
});

describe('muted conversations', () => {
  const now = Date.parse('2026-08-01T10:00:00Z');
  const membershipOf = (notificationLevel: 'all' | 'none', mutedUntil: string | null) =>
    aConversation({ membership: { role: 'member', notificationLevel, mutedUntil, isArchived: false } });
  it.each([
    { case: 'notifications off for good', conversation: membershipOf('none', null), muted: true },
    { case: 'a mute still running', conversation: membershipOf('all', '2026-08-01T10:59:59Z'), muted: true },
    { case: 'a mute that ran out', conversation: membershipOf('all', '2026-08-01T09:59:59Z'), muted: false },
    { case: 'an unreadable mute time', conversation: membershipOf('all', 'soon'), muted: false },
    { case: 'no membership', conversation: aConversation({ membership: null }), muted: false },
  ])('$case → $muted', ({ conversation, muted }) => {
    expect(isMuted(conversation, now)).toBe(muted);
  });
});

describe('when the muted mark goes', () => {
  const now = Date.parse('2026-08-01T10:00:00Z');
  const muted = (id: string, notificationLevel: 'all' | 'none', mutedUntil: string | null) =>
    aConversation({ id, membership: { role: 'member', notificationLevel, mutedUntil, isArchived: false } });
  it.each([
    { case: 'the earliest running mute', list: [muted('a', 'all', '2026-08-01T12:00:00Z'), muted('b', 'all', '2026-08-01T11:00:00Z')], next: '2026-08-01T11:00:00Z' },
    { case: 'nothing for mutes that ran out or last for good', list: [muted('a', 'all', '2026-08-01T09:00:00Z'), muted('b', 'none', '2026-08-01T11:00:00Z')], next: null },
  ])('$case', ({ list, next }) => {
    expect(nextMuteExpiry(list, now)).toBe(next === null ? null : Date.parse(next));
  });
});

describe('the unread badge', () => {
  it.each([
    { count: 7, shown: '۷' },
    { count: 99, shown: '۹۹' },
    { count: 100, shown: '۹۹+' },
  ])('shows $count as "$shown"', ({ count, shown }) => {
    expect(unreadBadge(count)).toBe(shown);
  });
});
