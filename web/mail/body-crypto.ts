import { decryptBody, isValidKey, readKeyFile } from '../core/crypto';
import type { BodyCrypto } from './encrypted-body';

/** The message key's operations as the encrypted-body card uses them. */
export const bodyCrypto: BodyCrypto = {
  isValidKey,
  readKeyFile,
  decrypt: async (body, key) => {
    const result = await decryptBody(body, key);
    if (!result.ok) throw new Error(result.error);
    return result.text;
  },
};
