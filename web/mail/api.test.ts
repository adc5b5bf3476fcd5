import { describe, expect, it } from 'vitest';
import { emptyMailFilters, fullMessageSchema, mailListParams, type MailFilters } from './api';

describe('list query', () => {
  const filters = (change: Partial<MailFilters>): MailFilters => ({ ...emptyMailFilters(), ...change });

  it.each<[string, MailFilters | null, Record<string, string | number>]>([
    ['no filters', null, {}],
    ['empty filters', emptyMailFilters(), {}],
    ['a blank search', filters({ searchQuery: '   ' }), {}],
    ['a search, trimmed', filters({ searchQuery: '  گزارش ' }), { search: 'گزارش' }],
    ['the same day as both bounds', filters({ dateFrom: '2026-12-01', dateTo: '2026-12-01' }), { dateFrom: '2026-12-01', dateTo: '2026-12-01', timezone: Intl.DateTimeFormat().resolvedOptions().timeZone }],
    ['ids joined with commas', filters({ senderIds: ['a', 'b'], recipientIds: ['c'], tagIds: ['t1', 't2'] }), { senderIds: 'a,b', recipientIds: 'c', tagIds: 't1,t2' }],
    ['three-way choices set to no', filters({ isRead: false, isBookmarked: false, hasReminder: false }), { read: 'false', bookmarked: 'false', hasReminder: 'false' }],
    ['three-way choices set to yes', filters({ isRead: true, isBookmarked: true, hasReminder: true }), { read: 'true', bookmarked: 'true', hasReminder: 'true' }],
  ])('%s', (_name, given, expected) => {
    expect(mailListParams('inbox', given)).toEqual({ mailbox: 'inbox', limit: 20, ...expected });
  });

  it('asks for the next page by cursor', () => {
    expect(mailListParams('sent', null, 'c2')).toEqual({ mailbox: 'sent', limit: 20, cursor: 'c2' });
  });
});

describe('full message', () => {
  it('skips null replies', () => {
    const at = '2026-12-15T10:00:00.000Z';
    const summary = {
      id: 'm1', subject: null, snippet: '', createdAt: at, updatedAt: at, status: 'sent', version: 1,
      read: false, bookmarked: false, archived: false, deleted: false, silent: false, isEncrypted: false,
      sender: { id: 'u1', fullName: 'سارا', avatarUrl: null }, recipientCount: 1, tags: [],
      remindAt: null, remindRepeat: null, notifyBeforeMinutes: 0, reminderTimezone: 'UTC',
    };
    const full = fullMessageSchema.parse({
      ...summary, body: '<p>x</p>', recipients: [], attachments: [], parent: null, replies: [null, { ...summary, id: 'm2' }],
    });
    expect(full.replies.map((reply) => reply.id)).toEqual(['m2']);
  });
});
