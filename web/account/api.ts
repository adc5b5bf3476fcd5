import { z } from 'zod';
import { callEndpoint, type RequestOptions } from '../core/api/endpoint';

/** The key record of GET/PUT /v1/me/encryption-key; no key reads as null. */
export const encryptionKeyRecordSchema = z
  .object({ encryptionPublicKey: z.string().nullable().optional() })
  .transform((record) => ({ encryptionPublicKey: record.encryptionPublicKey ?? null }));
export type EncryptionKeyRecord = z.infer<typeof encryptionKeyRecordSchema>;

export const ENCRYPTION_KEY_PATH = '/v1/me/encryption-key';

export const getEncryptionKey = (options?: RequestOptions, signal?: AbortSignal) =>
  callEndpoint('main', { url: ENCRYPTION_KEY_PATH }, encryptionKeyRecordSchema, options, signal);

/** `setEncryptionKey`: registers the person's key. */
export const setEncryptionKey = (encryptionPublicKey: string, options?: RequestOptions) =>
  callEndpoint('main', { method: 'PUT', url: ENCRYPTION_KEY_PATH, data: { encryptionPublicKey } }, encryptionKeyRecordSchema, options);

/** `deleteEncryptionKey`: removes the person's key from the server. */
export const deleteEncryptionKey = (options?: RequestOptions) =>
  callEndpoint<unknown>('main', { method: 'DELETE', url: ENCRYPTION_KEY_PATH }, undefined, options);
