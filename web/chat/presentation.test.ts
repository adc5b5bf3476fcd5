import { describe, expect, it } from 'vitest';
import { conversationDisplayName, messagePreview, statusLine, typingLine, unreadTitlePrefix } from './presentation';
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
    { conversation: aConversation({ type: 'saved' }), presence: undefined, line: 'یادداشتها و پیامهای ذخیرهشده شما' },
    { conversation: aConversation({ type: 'direct' }), presence: 'online', line: 'آنلاین' },
    { conversation: aConversation({ type: 'direct' }), presence: 'away', line: 'آفلاین' },
    { conversation: aConversation({ type: 'group', memberCount: 5 }), presence: undefined, line: '5 عضو' },
  ])('status line $line', ({ conversation, presence, line }) => expect(statusLine(conversation, presence)).toBe(line));

  it.each([
    { conversation: aConversation({ type: 'saved' }), name: 'پیامهای ذخیرهشده' },
    { conversation: aConversation({ type: 'direct', peer: { id: 'p', fullName: '  مریم حسینی ', avatarUrl: null } }), name: 'مریم حسینی' },
    { conversation: aConversation({ type: 'direct', peer: null }), name: 'کاربر' },
    { conversation: aConversation({ type: 'group', name: '  ' }), name: 'مکالمه' },
  ])('title $name', ({ conversation, name }) => expect(conversationDisplayName(conversation, ME)).toBe(name));

  it.each([
    { message: summary({ content: '<p>سلام <b>دنیا</b></p>' }), preview: 'سلام دنیا' },
    { message: summary({ kind: 'callMissed' }), preview: '📞 تماس بیپاسخ' },
    { message: summary({ attachments: [{ id: 'a', category: 'image', fileName: 'x.png' }] }), preview: '🖼️ تصویر' },
    { message: summary({ attachments: [{ id: 'a', category: 'file', fileName: 'a.pdf' }, { id: 'b', category: 'file', fileName: 'b.pdf' }] }), preview: '📎 ۲ فایل' },
    { message: summary({ attachments: [{ id: 'a', category: 'file', fileName: 'a.pdf' }] }), preview: '📎 a.pdf' },
  ])('preview $preview', ({ message, preview }) => expect(messagePreview(message)).toBe(preview));

  it('prefixes the title with the unread count in Persian digits', () => {
    expect(unreadTitlePrefix(150)).toBe('(۱۵۰) ');
    expect(unreadTitlePrefix(0)).toBe('');
  });
});
