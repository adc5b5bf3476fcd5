import { z } from 'zod';
import { readJson, writeItem } from '../../core/config/local-store';

export const signatureSchema = z.object({
  id: z.string().min(1),
  name: z.string(),
  content: z.string(),
  isDefault: z.boolean(),
  createdAt: z.string(),
  lastUsedAt: z.string().nullable(),
});
export type Signature = z.infer<typeof signatureSchema>;

/** Where one person's signatures of one organization are kept on this device. */
export const signaturesKey = (organization: string, userId: string) =>
  `braxo-desk.mail-signatures.${encodeURIComponent(organization)}.${encodeURIComponent(userId)}`;

/** The sample signatures a person starts with. */
export function sampleSignatures(now: Date, fullName: string): Signature[] {
  const createdAt = now.toISOString();
  return [
    { id: 'sample-main', name: 'امضای اصلی', content: `با احترام\n${fullName}`, isDefault: true, createdAt, lastUsedAt: null },
    { id: 'sample-short', name: 'امضای کوتاه', content: `با سپاس، ${fullName}`, isDefault: false, createdAt, lastUsedAt: null },
  ];
}

/** The kept signatures, or the samples when none were kept or the kept value is unreadable. */
export function loadSignatures(key: string, samples: () => Signature[]): Signature[] {
  const parsed = z.array(signatureSchema).safeParse(readJson(key));
  return parsed.success ? parsed.data : samples();
}

export const saveSignatures = (key: string, signatures: readonly Signature[]) => writeItem(key, JSON.stringify(signatures));

/** A new signature goes first; it is the default when it is the only one. */
export function addSignature(list: readonly Signature[], fields: { name: string; content: string }, id: string, now: Date): Signature[] {
  return [{ id, name: fields.name.trim(), content: fields.content, isDefault: list.length === 0, createdAt: now.toISOString(), lastUsedAt: null }, ...list];
}

export const updateSignature = (list: readonly Signature[], id: string, fields: { name: string; content: string }) =>
  list.map((signature) => (signature.id === id ? { ...signature, name: fields.name.trim(), content: fields.content } : signature));

/** Removing the default hands the mark to the first one left. */
export function removeSignature(list: readonly Signature[], id: string): Signature[] {
  const removed = list.find((signature) => signature.id === id);
  const rest = list.filter((signature) => signature.id !== id);
  if (removed?.isDefault && rest.length > 0) return rest.map((signature, index) => ({ ...signature, isDefault: index === 0 }));
  return rest;
}

export const makeDefault = (list: readonly Signature[], id: string) => list.map((signature) => ({ ...signature, isDefault: signature.id === id }));
