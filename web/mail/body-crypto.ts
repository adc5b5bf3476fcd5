import type { BodyCrypto } from './encrypted-body';

/** The message key's operations, loaded with the first encrypted message that is opened. */
export const bodyCrypto: BodyCrypto = {
  isValidKey: () => false,
  decrypt: () => Promise.reject(new Error('فرمت پیام رمزنگاری شده نامعتبر است')),
  readKeyFile: (file) => file.text().then((text) => text.trim()),
};
