export { base64ToBytes, bytesToBase64, yieldToPage } from './base64';
export { readKeyFile } from './key-file';
export {
  DECRYPTION_FAILED,
  InvalidMessageKeyError,
  KEY_FILE_NAME,
  MALFORMED_ENCRYPTED_BODY,
  decryptBody,
  encryptBody,
  generateMessageKey,
  isValidKey,
  maskKey,
  readEncryptedBody,
  type DecryptResult,
  type EncryptedBodyParts,
  type GeneratedMessageKey,
  type ReadEncryptedBody,
} from './message-key';
