import { describe, expect, it } from 'vitest';
import { markQueryInHtml } from './search-marks';

const MARK = (text: string) => `<mark class="chat-search-mark">${text}</mark>`;

describe('markQueryInHtml', () => {
  it.each([
    { name: 'a Persian word', html: '<p>جلسه فردا ساعت ده</p>', query: 'فردا', expected: `<p>جلسه ${MARK('فردا')} ساعت ده</p>` },
    { name: 'every occurrence, ignoring case', html: '<p>Deploy then deploy</p>', query: 'DEPLOY', expected: `<p>${MARK('Deploy')} then ${MARK('deploy')}</p>` },
    { name: 'text inside a link, keeping the link', html: '<p><a href="https://example.com/report">the report</a></p>', query: 'report', expected: `<p><a href="https://example.com/report">the ${MARK('report')}</a></p>` },
    { name: 'nothing inside attributes', html: '<p><a href="https://report.example">link</a></p>', query: 'report', expected: '<p><a href="https://report.example">link</a></p>' },
    { name: 'regular-expression characters literally', html: '<p>cost (a+b)? yes</p>', query: '(a+b)?', expected: `<p>cost ${MARK('(a+b)?')} yes</p>` },
    { name: 'a query written as markup as text only', html: '<p>use &lt;b&gt; tags</p>', query: '<b>', expected: `<p>use ${MARK('&lt;b&gt;')} tags</p>` },
    { name: 'the query trimmed', html: '<p>سلام دنیا</p>', query: '  دنیا ', expected: `<p>سلام ${MARK('دنیا')}</p>` },
    { name: 'nothing for a blank query', html: '<p>سلام</p>', query: '   ', expected: '<p>سلام</p>' },
    { name: 'the same markup when nothing matches', html: '<p dir="rtl">سلام</p>', query: 'خداحافظ', expected: '<p dir="rtl">سلام</p>' },
  ])('marks $name', ({ html, query, expected }) => {
    expect(markQueryInHtml(html, query)).toBe(expected);
  });
});
