/**
 * The 64 characters of a temporary password: no I, O, l, 0 or 1, which read alike. With 64 of
 * them a random byte modulo 64 picks each equally often (256 is a multiple of 64).
 */
export const TEMPORARY_PASSWORD_ALPHABET = 'ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnopqrstuvwxyz23456789!@#$%&*';
export const TEMPORARY_PASSWORD_LENGTH = 16;

type RandomSource = (bytes: Uint8Array) => Uint8Array;
const cryptoRandom: RandomSource = (bytes) => crypto.getRandomValues(bytes);

/** `generateTemporaryPassword`: 16 characters from the platform's cryptographic random source. */
export function generateTemporaryPassword(random: RandomSource = cryptoRandom): string {
  const bytes = random(new Uint8Array(TEMPORARY_PASSWORD_LENGTH));
  let password = '';
  for (const byte of bytes) password += TEMPORARY_PASSWORD_ALPHABET[byte % TEMPORARY_PASSWORD_ALPHABET.length];
  return password;
}

/** The six lines put on the clipboard with a generated password, for the new person. */
export function signInText(fields: { origin: string; host: string; email: string; password: string }): string {
  return [
    'اطلاعات اکانت شما در BraxoDesk',
    '─'.repeat(20),
    `URL: ${fields.origin}`,
    `Host: ${fields.host}`,
    `Username: ${fields.email}`,
    `Password: ${fields.password}`,
  ].join('\n');
}

const PATH_PATTERN = /^[A-Za-z0-9_-]+(\.[A-Za-z0-9_-]+)*$/;

/**
 * `groupPathFor`: none when the server can make a path from the name's Latin letters and
 * digits; otherwise (a Persian name, say) "g-" and a random UUID.
 */
export function groupPathFor(name: string, uuid: () => string = () => crypto.randomUUID()): string | undefined {
  const derived = name
    .trim()
    .toLowerCase()
    .replace(/[^a-z0-9]+/g, '-')
    .replace(/-+/g, '-')
    .replace(/^-+|-+$/g, '');
  return PATH_PATTERN.test(derived) ? undefined : `g-${uuid()}`;
}
