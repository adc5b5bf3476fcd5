import { describe, expect, it } from 'vitest';
import { ADDRESS_EMPTY, ADDRESS_INVALID, fetchAsFile, IMPORT_TOO_LARGE, importAddress, importFileName } from './import-url';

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
    const file = await fetchAsFile('https://x.com/f/', { fetcher: async () => new Response('%PDF', { headers: { 'content-type': 'application/pdf' } }) });
    expect([file.name, file.type]).toEqual(['f.pdf', 'application/pdf']);
  });
  it('a non-success status is a server error', async () => {
    await expect(fetchAsFile('https://x.com/f', { fetcher: async () => new Response('', { status: 404 }) })).rejects.toThrow('خطای سرور: 404');
  });

  it.each([
    { name: 'a declared length over the limit', headers: { 'content-length': '11' } as Record<string, string>, body: () => 'x'.repeat(11) },
    { name: 'a stream that grows past the limit without a length', headers: {} as Record<string, string>, body: () => new ReadableStream({ start(controller) { for (let i = 0; i < 3; i += 1) controller.enqueue(new Uint8Array(4)); controller.close(); } }) },
  ])('stops at $name with the drive limit reason', async ({ headers, body }) => {
    await expect(fetchAsFile('https://x.com/big.bin', { limit: 10, fetcher: async () => new Response(body(), { headers }) })).rejects.toThrow(IMPORT_TOO_LARGE);
  });

  it('passes the signal on, so closing the dialog stops the fetch', async () => {
    const controller = new AbortController();
    let seen: AbortSignal | undefined;
    await fetchAsFile('https://x.com/a.txt', { signal: controller.signal, fetcher: async (_url, init) => ((seen = init?.signal ?? undefined), new Response('a')) });
    expect(seen).toBe(controller.signal);
  });
});
