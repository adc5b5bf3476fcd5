import { describe, expect, it } from 'vitest';
import { ADDRESS_EMPTY, ADDRESS_INVALID, fetchAsFile, importAddress, importFileName } from './import-url';

describe('importAddress', () => {
  it.each([
    ['  example.com/a.pdf ', { url: 'https://example.com/a.pdf' }],
    ['HTTP://example.com/x', { url: 'http://example.com/x' }],
    ['   ', { error: ADDRESS_EMPTY }],
    ['http://', { error: ADDRESS_INVALID }],
    ['https://exa mple.com', { error: ADDRESS_INVALID }],
  ])('%j', (text, expected) => expect(importAddress(text)).toEqual(expected));
});

describe('importFileName', () => {
  it.each([
    ['https://x.com/docs/report.pdf', null, 'report.pdf'],
    ['https://x.com/docs/folder/', 'text/html', 'folder.html'],
    ['https://x.com/', 'application/pdf', 'file.pdf'],
    ['https://x.com/%D8%B3%D9%86%D8%AF', 'image/svg+xml', 'سند.svg'],
    ['https://x.com/a%2Fb%5Cc.txt', null, 'a_b_c.txt'],
    ['https://x.com/data', null, 'data'],
    ['https://x.com/data', 'application/octet-stream', 'data.octet-stream'],
    ['https://x.com/%E0%A4%A', 'text/plain', '%E0%A4%A.plain'],
  ])('%s (%s) → %s', (url, type, name) => expect(importFileName(url, type)).toBe(name));

  it('keeps the last 180 characters of a very long name', () => {
    const name = importFileName(`https://x.com/${'a'.repeat(300)}.pdf`, null);
    expect(name).toHaveLength(180);
    expect(name.endsWith('.pdf')).toBe(true);
  });
});

describe('fetchAsFile', () => {
  it('names and types the file from the answer', async () => {
    const file = await fetchAsFile('https://x.com/f/', async () => new Response('%PDF', { headers: { 'content-type': 'application/pdf' } }));
    expect([file.name, file.type]).toEqual(['f.pdf', 'application/pdf']);
  });
  it('a non-success status is a server error', async () => {
    await expect(fetchAsFile('https://x.com/f', async () => new Response('', { status: 404 }))).rejects.toThrow('خطای سرور: 404');
  });
});
