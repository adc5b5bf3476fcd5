import { describe, expect, it } from 'vitest';
import { conversationDisplayName, messagePreview, statusLine, typingLine, unreadTitlePrefix } from './presentation';
import { sanitizeMessageHtml } from './sanitize';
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

describe('sanitizeMessageHtml', () => {
  it.each([
    { name: 'a script', html: '<p>سلام</p><script>alert("gotcha")</script>', safe: '<p dir="auto">سلام</p>' },
    { name: 'an event handler', html: '<img src="x.png" onerror="alert(1)">', safe: '<img src="x.png">' },
    { name: 'a javascript link', html: '<a href="javascript:alert(1)">x</a>', safe: '<a>x</a>' },
    { name: 'a link opening a new window', html: '<a href="https://a.example" target="_blank">a</a>', safe: '<a href="https://a.example" target="_blank" rel="noopener noreferrer">a</a>' },
    { name: 'a style attribute and an iframe', html: '<span style="color:red">x</span><iframe src="https://evil"></iframe>', safe: '<span>x</span>' },
    { name: 'list directions', html: '<ul><li>hello</li><li>سلام</li><li>123</li></ul>', safe: '<ul><li dir="ltr">hello</li><li dir="rtl">سلام</li><li dir="rtl">123</li></ul>' },
    { name: 'a mention paragraph', html: '<p>@ali hi</p><p>42</p>', safe: '<p dir="rtl">@ali hi</p><p dir="rtl">42</p>' },
  ])('removes or fixes $name', ({ html, safe }) => expect(sanitizeMessageHtml(html)).toBe(safe));
});
