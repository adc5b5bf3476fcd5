import { describe, expect, it } from 'vitest';
import { readAudioTags } from './audio-tags';

const syncsafe = (n: number) => [(n >> 21) & 0x7f, (n >> 14) & 0x7f, (n >> 7) & 0x7f, n & 0x7f];
const plain = (n: number) => [(n >>> 24) & 0xff, (n >> 16) & 0xff, (n >> 8) & 0xff, n & 0xff];

/** An ID3v2 tag of the given version with text frames `[id, encoding, bytes]`. */
function tag(version: 3 | 4, frames: [string, number, number[]][]): Uint8Array {
  const body = frames.flatMap(([id, encoding, text]) => {
    const content = [encoding, ...text];
    return [...[...id].map((c) => c.charCodeAt(0)), ...(version === 4 ? syncsafe(content.length) : plain(content.length)), 0, 0, ...content];
  });
  return new Uint8Array([0x49, 0x44, 0x33, version, 0, 0, ...syncsafe(body.length + 20), ...body, ...Array(20).fill(0), 0xff, 0xfb]);
}
const utf8 = (text: string) => [...new TextEncoder().encode(text)];
const utf16 = (text: string) => [0xff, 0xfe, ...[...text].flatMap((c) => [c.charCodeAt(0) & 0xff, c.charCodeAt(0) >> 8])];
const latin1 = (text: string) => [...text].map((c) => c.charCodeAt(0));

describe('audio tags', () => {
  it.each([
    {
      name: 'ID3v2.4 in UTF-8',
      bytes: tag(4, [['TIT2', 3, utf8('مرغ سحر')], ['TPE1', 3, utf8('شجریان')], ['TALB', 3, utf8('بیداد')]]),
      tags: { title: 'مرغ سحر', artist: 'شجریان', album: 'بیداد', codec: 'MP3' },
    },
    {
      name: 'ID3v2.3 in UTF-16 with a byte-order mark, other frames skipped',
      bytes: tag(3, [['TRCK', 0, latin1('3')], ['TIT2', 1, utf16('Café')], ['TPE1', 0, latin1('Ensemble\0')]]),
      tags: { title: 'Café', artist: 'Ensemble', album: null, codec: 'MP3' },
    },
    { name: 'no tag', bytes: new Uint8Array([0xff, 0xfb, 0x90, 0x64, 0, 0, 0, 0, 0, 0, 0]), tags: { title: null, artist: null, album: null, codec: 'MP3' } },
    {
      name: 'a frame running past the tag',
      bytes: new Uint8Array([0x49, 0x44, 0x33, 4, 0, 0, ...syncsafe(12), 0x54, 0x49, 0x54, 0x32, ...syncsafe(500), 0, 0, 3, 65]),
      tags: { title: null, artist: null, album: null, codec: 'MP3' },
    },
  ])('$name', ({ bytes, tags }) => {
    expect(readAudioTags(bytes, 'audio/mpeg')).toEqual(tags);
  });

  it.each([
    ['audio/ogg; codecs=vorbis', 'Vorbis'],
    ['audio/x-m4a', 'AAC'],
    ['audio/x-unknown', null],
  ])('%s is named %s', (type, codec) => {
    expect(readAudioTags(new Uint8Array(), type).codec).toBe(codec);
  });
});
