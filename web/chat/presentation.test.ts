import { describe, expect, it } from 'vitest';
import { callSystemText, conversationDisplayName, daySeparatorLabel, isLoneEmojiMessage, messagePreview, reactionPeople, statusLine, typingLine, unreadTitlePrefix } from './presentation';
import type { Message } from './model';
import { aConversation, ME } from './test-data';

const summary = (fields: Record<string, unknown>) => ({ id: 'm', senderId: 'u', content: '', kind: 'user', createdAt: '', attachments: [], ...fields });

describe('presentation', () => {
  it.each([
    { names: ['علی'], line: 'علی در حال نوشتن است' },
    { names: ['علی', 'مریم'], line: 'علی و مریم در حال نوشتن هستند' },
    { names: ['علی', 'مریم', 'رضا', 'زهرا'], line: 'علی و 3 نفر دیگر در حال نوشتن هستند' },
    { names: [], line: null },
  ])('typing line for $names', ({ names, line }) => expect(typingLine(names)).toBe(line));

  it.each([
    { conversation: aConversation({ type: 'saved' }), presence: undefined, line: 'یادداشت‌ها و پیام‌های ذخیره‌شده شما' },
    { conversation: aConversation({ type: 'direct' }), presence: 'online', line: 'آنلاین' },
    { conversation: aConversation({ type: 'direct' }), presence: 'away', line: 'آفلاین' },
    { conversation: aConversation({ type: 'group', memberCount: 5 }), presence: undefined, line: '5 عضو' },
  ])('status line $line', ({ conversation, presence, line }) => expect(statusLine(conversation, presence)).toBe(line));

  it.each([
    { conversation: aConversation({ type: 'saved' }), name: 'پیام‌های ذخیره‌شده' },
    { conversation: aConversation({ type: 'direct', peer: { id: 'p', fullName: '  مریم حسینی ', avatarUrl: null } }), name: 'مریم حسینی' },
    { conversation: aConversation({ type: 'direct', peer: null }), name: 'کاربر' },
    { conversation: aConversation({ type: 'group', name: '  ' }), name: 'مکالمه' },
  ])('title $name', ({ conversation, name }) => expect(conversationDisplayName(conversation, ME)).toBe(name));

  it.each([
    { message: summary({ content: '<p>سلام <b>دنیا</b></p>' }), preview: 'سلام دنیا' },
    { message: summary({ kind: 'callMissed' }), preview: '📞 تماس بی‌پاسخ' },
    { message: summary({ attachments: [{ id: 'a', category: 'image', fileName: 'x.png' }] }), preview: '🖼️ تصویر' },
    { message: summary({ attachments: [{ id: 'a', category: 'file', fileName: 'a.pdf' }, { id: 'b', category: 'file', fileName: 'b.pdf' }] }), preview: '📎 ۲ فایل' },
    { message: summary({ attachments: [{ id: 'a', category: 'file', fileName: 'a.pdf' }] }), preview: '📎 a.pdf' },
    { message: summary({ content: '<div data-type="sticky-note" data-note-id="n" data-title="خرید"><p>نان</p></div>' }), preview: '📝 خرید' },
    { message: summary({ content: '<div data-type="sticky-note"><p>بی‌شناسه</p></div>' }), preview: '📝 یادداشت' },
  ])('preview $preview', ({ message, preview }) => expect(messagePreview(message)).toBe(preview));

  it('prefixes the title with the unread count in Persian digits', () => {
    expect(unreadTitlePrefix(150)).toBe('(۱۵۰) ');
    expect(unreadTitlePrefix(0)).toBe('');
  });
});


describe('message lines', () => {
  it.each([
    { kind: 'callMissed', payload: null, text: 'تماس بی‌پاسخ' },
    { kind: 'callDeclined', payload: null, text: 'تماس رد شد' },
    { kind: 'callStarted', payload: null, text: 'تماس آغاز شد' },
    { kind: 'callEnded', payload: { durationSeconds: 45, participantIds: ['a', 'b'] }, text: 'تماس پایان یافت · ۴۵ ثانیه · ۲ نفر' },
    { kind: 'callEnded', payload: { durationSeconds: 754 }, text: 'تماس پایان یافت · ۱۳ دقیقه' },
    { kind: 'callEnded', payload: { durationSeconds: 3600 * 2 + 60 * 5, participantIds: [] }, text: 'تماس پایان یافت · ۲ ساعت و ۵ دقیقه' },
    { kind: 'callEnded', payload: { durationSeconds: 3600 }, text: 'تماس پایان یافت · ۱ ساعت' },
    { kind: 'callEnded', payload: { durationSeconds: -3 }, text: 'تماس پایان یافت' },
  ])('a $kind record reads "$text"', ({ kind, payload, text }) => {
    expect(callSystemText({ kind: kind as Message['kind'], systemPayload: payload })).toBe(text);
  });

  it.each([
    { at: '2026-12-15T08:00:00', label: 'امروز' },
    { at: '2026-12-14T23:59:00', label: 'دیروز' },
    { at: '2026-12-10T12:00:00', label: 'پنجشنبه ۱۹ آذر' },
    { at: '2025-03-01T12:00:00', label: 'شنبه ۱۱ اسفند ۱۴۰۳' },
  ])('a day separator for $at reads "$label"', ({ at, label }) => {
    expect(daySeparatorLabel(at, new Date('2026-12-15T18:00:00'))).toBe(label);
  });

  it.each([
    { users: ['u1'], summary: 'مریم' },
    { users: ['u1', ME], summary: 'شما و مریم' },
    { users: ['u1', 'u2', ME], summary: 'شما، مریم و رضا' },
    { users: ['u1', 'u2', 'u3', ME, 'u4'], summary: 'شما، مریم و ۳ نفر دیگر' },
  ])('reactions of $users read "$summary"', ({ users, summary }) => {
    const names: Record<string, string> = { u1: 'مریم', u2: 'رضا', u3: 'زهرا', u4: '' };
    expect(reactionPeople(users, ME, (id) => names[id] ?? '').summary).toBe(summary);
  });

  it.each([
    { content: '<p>😂</p>', lone: true },
    { content: '<p>👍🏽</p>', lone: true },
    { content: '<p>❤️</p>', lone: true },
    { content: '<p>👨‍👩‍👧</p>', lone: true },
    { content: '<p>😂😂</p>', lone: false },
    { content: '<p>سلام 😂</p>', lone: false },
    { content: '<p>1</p>', lone: false },
  ])('$content is a lone emoji: $lone', ({ content, lone }) => {
    expect(isLoneEmojiMessage({ content, attachments: [], replyTo: null, forwardedFrom: null })).toBe(lone);
  });
});
