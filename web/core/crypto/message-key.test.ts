import { describe, expect, it } from 'vitest';
import { base64ToBytes, bytesToBase64 } from './base64';
import {
  DECRYPTION_FAILED,
  InvalidMessageKeyError,
  MALFORMED_ENCRYPTED_BODY,
  decryptBody,
  encryptBody,
  generateMessageKey,
  isValidKey,
  maskKey,
} from './message-key';
import { readKeyFile } from './key-file';

const bytes = (length: number, fill = 7) => new Uint8Array(length).fill(fill);
const key32 = bytesToBase64(bytes(32));
const otherKey32 = bytesToBase64(bytes(32, 9));

describe('key validation', () => {
  it.each([
    ['a 32-byte key', key32, true],
    ['a key with surrounding spaces and a trailing newline', `  ${key32}\n`, true],
    ['31 bytes', bytesToBase64(bytes(31)), false],
    ['33 bytes', bytesToBase64(bytes(33)), false],
    ['a key without its padding', key32.replace(/=+$/, ''), false],
    ['a key with white space inside', `${key32.slice(0, 20)} ${key32.slice(20)}`, false],
    ['a key with a character outside base64', `${key32.slice(0, 20)}-${key32.slice(21)}`, false],
    ['url-safe base64', bytesToBase64(bytes(32, 0xfb)).replace(/\+/g, '-').replace(/\//g, '_'), false],
    ['an empty text', '', false],
    ['white space alone', '   ', false],
  ])('%s → %s', (_name, text, valid) => {
    expect(isValidKey(text)).toBe(valid);
  });

  it('generates a valid key whose private and public texts are one value, new each time', async () => {
    const first = await generateMessageKey();
    const second = await generateMessageKey();
    expect(isValidKey(first.privateKey)).toBe(true);
    expect(first.publicKey).toBe(first.privateKey);
    expect(first.privateKey).toHaveLength(44);
    expect(second.privateKey).not.toBe(first.privateKey);
  });
});

describe('encrypting and decrypting bodies', () => {
  it('round-trips Persian HTML and reads its parts as base64 of a 12-byte IV and the ciphertext with tag', async () => {
    const plain = '<p>سلام، جلسه فردا ساعت ۱۰ است.</p>';
    const body = await encryptBody(plain, key32);
    const parsed = JSON.parse(body) as { iv: string; ciphertext: string };
    expect(Object.keys(parsed).sort()).toEqual(['ciphertext', 'iv']);
    expect(base64ToBytes(parsed.iv)).toHaveLength(12);
    expect(base64ToBytes(parsed.ciphertext)!.length).toBe(new TextEncoder().encode(plain).length + 16);
    await expect(decryptBody(body, `\n${key32}  `)).resolves.toEqual({ ok: true, text: plain });
  });

  it('gives two encryptions of one text different IVs and ciphertexts', async () => {
    const first = JSON.parse(await encryptBody('متن', key32)) as { iv: string; ciphertext: string };
    const second = JSON.parse(await encryptBody('متن', key32)) as { iv: string; ciphertext: string };
    expect(second.iv).not.toBe(first.iv);
    expect(second.ciphertext).not.toBe(first.ciphertext);
  });

  it('refuses to encrypt under a text that is no key', async () => {
    await expect(encryptBody('متن', bytesToBase64(bytes(31)))).rejects.toBeInstanceOf(InvalidMessageKeyError);
  });

  it.each([
    // After one letter every pair starts at an odd index, so each (even) slice boundary splits one.
    ['emoji across the slice boundaries', `a${'😀'.repeat(200_000)}`],
    ['Persian text across slice boundaries of the bytes', 'سلام دنیا '.repeat(30_000)],
  ])('round-trips %s in a large body', async (_name, plain) => {
    await expect(decryptBody(await encryptBody(plain, key32), key32)).resolves.toEqual({ ok: true, text: plain });
  });

  it('round-trips a body of 2 MiB', async () => {
    const plain = 'ب'.repeat(1024 * 1024); // two bytes each in UTF-8
    const body = await encryptBody(plain, key32);
    await expect(decryptBody(body, key32)).resolves.toEqual({ ok: true, text: plain });
  });

  /** Flips one base64 character of the ciphertext to another valid one. */
  const tamper = (body: string) => {
    const parsed = JSON.parse(body) as { iv: string; ciphertext: string };
    const c = parsed.ciphertext;
    const swapped = c[3] === 'A' ? 'B' : 'A';
    return JSON.stringify({ ...parsed, ciphertext: `${c.slice(0, 3)}${swapped}${c.slice(4)}` });
  };

  const iv12 = bytesToBase64(bytes(12));
  const tag16 = bytesToBase64(bytes(16));

  it.each<[string, (good: string) => string, string, string]>([
    ['the wrong key', (good) => good, otherKey32, DECRYPTION_FAILED],
    ['a key text that is no key', (good) => good, bytesToBase64(bytes(33)), DECRYPTION_FAILED],
    ['an empty key', (good) => good, '', DECRYPTION_FAILED],
    ['one altered ciphertext character', tamper, key32, DECRYPTION_FAILED],
    ['another IV', (good) => JSON.stringify({ ...JSON.parse(good), iv: iv12 }), key32, DECRYPTION_FAILED],
    ['a body that is not JSON', () => '<p>متن ساده</p>', key32, MALFORMED_ENCRYPTED_BODY],
    ['an empty body', () => '', key32, MALFORMED_ENCRYPTED_BODY],
    ['JSON null', () => 'null', key32, MALFORMED_ENCRYPTED_BODY],
    ['a JSON array', () => JSON.stringify([iv12, tag16]), key32, MALFORMED_ENCRYPTED_BODY],
    ['a missing iv', () => JSON.stringify({ ciphertext: tag16 }), key32, MALFORMED_ENCRYPTED_BODY],
    ['a numeric ciphertext', () => JSON.stringify({ iv: iv12, ciphertext: 12 }), key32, MALFORMED_ENCRYPTED_BODY],
    ['an iv that is not base64', () => JSON.stringify({ iv: '!!!!', ciphertext: tag16 }), key32, MALFORMED_ENCRYPTED_BODY],
    ['an iv of 16 bytes', () => JSON.stringify({ iv: tag16, ciphertext: tag16 }), key32, MALFORMED_ENCRYPTED_BODY],
    ['an iv of 11 bytes', () => JSON.stringify({ iv: bytesToBase64(bytes(11)), ciphertext: tag16 }), key32, MALFORMED_ENCRYPTED_BODY],
    ['a ciphertext with white space', () => JSON.stringify({ iv: iv12, ciphertext: ` ${tag16}` }), key32, MALFORMED_ENCRYPTED_BODY],
    ['a ciphertext shorter than the tag', () => JSON.stringify({ iv: iv12, ciphertext: bytesToBase64(bytes(15)) }), key32, MALFORMED_ENCRYPTED_BODY],
  ])('decrypting with %s fails with its Persian error and never throws', async (_name, change, keyText, error) => {
    const good = await encryptBody('<p>محرمانه</p>', key32);
    await expect(decryptBody(change(good), keyText)).resolves.toEqual({ ok: false, error });
  });

  it('reads a large ciphertext strictly: a character outside base64 deep inside it is malformed', async () => {
    const good = JSON.parse(await encryptBody('x'.repeat(600_000), key32)) as { iv: string; ciphertext: string };
    const c = good.ciphertext;
    const broken = JSON.stringify({ ...good, ciphertext: `${c.slice(0, 500_000)}*${c.slice(500_001)}` });
    await expect(decryptBody(broken, key32)).resolves.toEqual({ ok: false, error: MALFORMED_ENCRYPTED_BODY });
    const padded = JSON.stringify({ ...good, ciphertext: `${c.slice(0, 262_140)}AA==${c.slice(262_144)}` });
    await expect(decryptBody(padded, key32)).resolves.toEqual({ ok: false, error: MALFORMED_ENCRYPTED_BODY });
  });
});

describe('base64', () => {
  it('encodes a 1 MB buffer (too large to spread into String.fromCharCode) and reads it back', () => {
    const large = new Uint8Array(1024 * 1024);
    for (let i = 0; i < large.length; i += 1) large[i] = (i * 31) & 0xff;
    const text = bytesToBase64(large);
    expect(text).toBe(Buffer.from(large).toString('base64'));
    expect(base64ToBytes(text)).toEqual(large);
  });
});

describe('masking', () => {
  it.each([
    ['an empty text', '', ''],
    ['16 characters', 'abcdefghijklmnop', '•'.repeat(16)],
    ['17 characters', 'abcdefghijklmnopq', 'abcdef•••••lmnopq'],
    ['a 44-character key', key32, `${key32.slice(0, 6)}${'•'.repeat(32)}${key32.slice(-6)}`],
  ])('%s', (_name, text, masked) => {
    expect(maskKey(text)).toBe(masked);
  });
});

describe('key file', () => {
  it('reads the trimmed text of the file', async () => {
    await expect(readKeyFile(new Blob([`${key32}\r\n`]))).resolves.toBe(key32);
  });
});
