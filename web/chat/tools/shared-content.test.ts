import { describe, expect, it } from 'vitest';
import { aMessage } from '../test-data';
import { linksOf, sharedContentOf } from './shared-content';

describe('links shared in a message', () => {
  it.each([
    {
      case: 'an anchor and an address in the text, with trailing punctuation dropped',
      content: '<p>ببینید <a href="https://www.example.com/a">اینجا</a> و http://docs.test/x?y=1،</p>',
      expected: [
        ['https://www.example.com/a', 'example.com'],
        ['http://docs.test/x?y=1', 'docs.test'],
      ],
    },
    { case: 'a link that is not http', content: '<p><a href="mailto:a@b.c">نامه</a> ftp://x.y</p>', expected: [] },
    { case: 'an address in brackets', content: '<p>(https://a.test/b)</p>', expected: [['https://a.test/b', 'a.test']] },
  ])('$case', ({ content, expected }) => {
    expect(linksOf({ id: 'm', content }).map((link) => [link.url, link.host])).toEqual(expected);
  });

  it('labels a link with the text around it, else with the address', () => {
    expect(linksOf({ id: 'm', content: '<p>گزارش https://a.test/r</p>' })[0]!.label).toBe('گزارش');
    expect(linksOf({ id: 'm', content: '<p>https://a.test/r</p>' })[0]!.label).toBe('https://a.test/r');
  });
});

describe('shared content sections', () => {
  it('sorts attachments by kind, GIFs apart, newest first', () => {
    const older = aMessage({
      attachments: [
        { id: 'p1', category: 'image', fileName: 'a.webp' },
        { id: 'g1', category: 'image', fileName: 'dance.GIF' },
      ],
    });
    const newer = aMessage({
      attachments: [
        { id: 'p2', category: 'video', fileName: 'b.mp4' },
        { id: 'v1', category: 'voice', fileName: 'voice.ogg' },
        { id: 'f1', category: 'document', fileName: 'c.pdf' },
        { id: 'g2', category: 'image', fileName: 'x', mimeType: 'image/gif' },
      ],
    });
    const content = sharedContentOf([older, newer]);
    const ids = (key: keyof typeof content) => content[key].map((item) => ('id' in item ? item.id : item.url));
    expect({ media: ids('media'), files: ids('files'), voice: ids('voice'), gifs: ids('gifs') }).toEqual({
      media: ['p2', 'p1'],
      files: ['f1'],
      voice: ['v1'],
      gifs: ['g2', 'g1'],
    });
  });
});
