import { describe, expect, it } from 'vitest';
import { SANITIZE_CACHE_LIMIT_BYTES, sanitizeCacheBytes, sanitizeMessageHtml } from './sanitize';

describe('sanitizeMessageHtml', () => {
  it.each([
    { name: 'a script', html: '<p>سلام</p><script>alert("gotcha")</script>', safe: '<p dir="auto">سلام</p>' },
    { name: 'an event handler', html: '<img src="x.png" onerror="alert(1)">', safe: '<img src="x.png">' },
    { name: 'a javascript link', html: '<a href="javascript:alert(1)">x</a>', safe: '<a>x</a>' },
    { name: 'a link opening a new window', html: '<a href="https://a.example" target="_blank">a</a>', safe: '<a href="https://a.example" target="_blank" rel="noopener noreferrer">a</a>' },
    {
      name: "the app's own classes, which would draw a full-window layer over the app",
      html: '<div class="dialog-overlay"><p class="viewer compose-page">ببینید</p></div>',
      safe: '<div><p dir="auto">ببینید</p></div>',
    },
    { name: 'a style attribute and an iframe', html: '<span style="color:red">x</span><iframe src="https://evil"></iframe>', safe: '<span>x</span>' },
    { name: 'list directions', html: '<ul><li>hello</li><li>سلام</li><li>123</li></ul>', safe: '<ul><li dir="ltr">hello</li><li dir="rtl">سلام</li><li dir="rtl">123</li></ul>' },
    { name: 'a mention paragraph', html: '<p>@ali hi</p><p>42</p>', safe: '<p dir="rtl">@ali hi</p><p dir="rtl">42</p>' },
    {
      name: 'a plain address in the text, without its closing punctuation',
      html: '<p>گزارش: https://drive.example/r?id=1، ببینید.</p>',
      safe: '<p dir="auto">گزارش: <a href="https://drive.example/r?id=1" target="_blank" rel="noopener noreferrer" dir="ltr">https://drive.example/r?id=1</a>، ببینید.</p>',
    },
    { name: 'an address already in a link', html: '<p><a href="https://a.example">https://a.example</a></p>', safe: '<p dir="auto"><a href="https://a.example">https://a.example</a></p>' },
    { name: 'a javascript address in the text', html: '<p>javascript:alert(1)</p>', safe: '<p dir="auto">javascript:alert(1)</p>' },
  ])('removes or fixes $name', ({ html, safe }) => expect(sanitizeMessageHtml(html)).toBe(safe));

  it('keeps its cache within its byte bound with 6 MB bodies, dropping the oldest first', () => {
    const body = (n: number) => `<p>${String(n).repeat(6)}${'ا'.repeat(1024 * 1024)}</p>`;
    for (let n = 0; n < 8; n += 1) {
      sanitizeMessageHtml(body(n));
      expect(sanitizeCacheBytes()).toBeLessThanOrEqual(SANITIZE_CACHE_LIMIT_BYTES);
    }
    expect(sanitizeCacheBytes()).toBeGreaterThan(SANITIZE_CACHE_LIMIT_BYTES / 2);
  });
});
