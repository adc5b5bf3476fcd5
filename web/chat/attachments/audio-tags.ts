import { baseMimeType } from './limits';

export interface AudioTags {
  title: string | null;
  artist: string | null;
  album: string | null;
  codec: string | null;
}

const FRAMES = { TIT2: 'title', TPE1: 'artist', TALB: 'album' } as const;
const CODECS: Record<string, string> = {
  'audio/mpeg': 'MP3',
  'audio/mp3': 'MP3',
  'audio/mp4': 'AAC',
  'audio/aac': 'AAC',
  'audio/x-m4a': 'AAC',
  'audio/ogg': 'Vorbis',
  'audio/opus': 'Opus',
  'audio/flac': 'FLAC',
  'audio/x-flac': 'FLAC',
  'audio/wav': 'PCM',
  'audio/x-wav': 'PCM',
  'audio/webm': 'Opus',
};

const syncsafe = (b: Uint8Array, at: number) => ((b[at]! & 0x7f) << 21) | ((b[at + 1]! & 0x7f) << 14) | ((b[at + 2]! & 0x7f) << 7) | (b[at + 3]! & 0x7f);
const plain = (b: Uint8Array, at: number) => ((b[at]! << 24) | (b[at + 1]! << 16) | (b[at + 2]! << 8) | b[at + 3]!) >>> 0;

function decodeText(frame: Uint8Array): string | null {
  const encoding = frame[0];
  const body = frame.subarray(1);
  const label = encoding === 0 ? 'latin1' : encoding === 1 ? 'utf-16' : encoding === 2 ? 'utf-16be' : 'utf-8';
  const text = new TextDecoder(label).decode(body).replace(/\0.*$/s, '').trim();
  return text === '' ? null : text;
}

/**
 * Title, artist and album from an ID3v2.3/2.4 tag at the start of the bytes, and a codec name
 * from the MIME type. Files without such a tag give nulls for the three.
 */
export function readAudioTags(bytes: Uint8Array, mimeType: string): AudioTags {
  const tags: AudioTags = { title: null, artist: null, album: null, codec: CODECS[baseMimeType(mimeType)] ?? null };
  if (bytes.length < 10 || bytes[0] !== 0x49 || bytes[1] !== 0x44 || bytes[2] !== 0x33) return tags;
  const version = bytes[3]!;
  if (version !== 3 && version !== 4) return tags;
  const end = Math.min(bytes.length, 10 + syncsafe(bytes, 6));
  let at = 10;
  if (bytes[5]! & 0x40) at += version === 4 ? syncsafe(bytes, 10) : plain(bytes, 10) + 4;
  while (at + 10 <= end) {
    const id = String.fromCharCode(...bytes.subarray(at, at + 4));
    if (!/^[A-Z0-9]{4}$/.test(id)) break;
    const size = version === 4 ? syncsafe(bytes, at + 4) : plain(bytes, at + 4);
    const start = at + 10;
    if (size <= 0 || start + size > end) break;
    const key = FRAMES[id as keyof typeof FRAMES];
    if (key) tags[key] = decodeText(bytes.subarray(start, start + size));
    at = start + size;
  }
  return tags;
}

/** Reads the tag from the first 512 KiB of the file. */
export async function probeAudioTags(file: Blob): Promise<AudioTags> {
  return readAudioTags(new Uint8Array(await file.slice(0, 512 * 1024).arrayBuffer()), file.type);
}
