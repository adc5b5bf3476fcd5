import { describe, expect, it } from 'vitest';
import { generateTemporaryPassword, groupPathFor, signInText, TEMPORARY_PASSWORD_ALPHABET } from './credentials';

describe('temporary passwords', () => {
  it('has 64 distinct characters without the look-alikes I, O, l, 0 and 1', () => {
    expect(new Set(TEMPORARY_PASSWORD_ALPHABET).size).toBe(64);
    expect(TEMPORARY_PASSWORD_ALPHABET).not.toMatch(/[IOl01]/);
  });

  it('maps each byte to the alphabet by its value modulo 64', () => {
    const bytes = [0, 63, 64, 255, 8, 72, 136, 200, 23, 24, 48, 49, 56, 57, 62, 127];
    const password = generateTemporaryPassword((target) => {
      target.set(bytes);
      return target;
    });
    expect(password).toBe('A*A*JJJJZaz29!&*');
  });

  it('draws 16 characters from the cryptographic source, every character equally likely', () => {
    const counts = new Map<string, number>();
    for (let run = 0; run < 4000; run += 1) {
      const password = generateTemporaryPassword();
      expect(password).toHaveLength(16);
      for (const character of password) counts.set(character, (counts.get(character) ?? 0) + 1);
    }
    // 64,000 characters over 64: 1,000 each expected; a modulo bias of a byte source would be 33 % off.
    expect(counts.size).toBe(64);
    for (const count of counts.values()) expect(Math.abs(count - 1000)).toBeLessThan(200);
  });
});

describe('the sign-in text', () => {
  it('is six lines: heading, rule, address, host, user name and password', () => {
    expect(signInText({ origin: 'https://alborz.example:8788', host: 'alborz.example', email: 'nima@alborz.example', password: 'Ab3!' }).split('\n')).toEqual([
      'اطلاعات اکانت شما در BraxoDesk',
      '────────────────────',
      'URL: https://alborz.example:8788',
      'Host: alborz.example',
      'Username: nima@alborz.example',
      'Password: Ab3!',
    ]);
  });
});

describe('group paths', () => {
  it.each([
    { name: 'تیم طراحی', path: 'g-1b4e28ba-2fa1-4d3b-a3a5-8e5f8e9d0c11' },
    { name: '  ***  ', path: 'g-1b4e28ba-2fa1-4d3b-a3a5-8e5f8e9d0c11' },
    { name: 'Design Team!', path: undefined },
    { name: 'تیم QA', path: undefined },
    { name: '--R&D--', path: undefined },
  ])('"$name" sends path $path', ({ name, path }) => {
    expect(groupPathFor(name, () => '1b4e28ba-2fa1-4d3b-a3a5-8e5f8e9d0c11')).toBe(path);
  });
});
