import { z } from 'zod';
import { isOrganizationId } from './organization-id';

const LOOPBACK_HOSTS = new Set(['localhost', '127.0.0.1', '[::1]']);
const utf8 = new TextEncoder();

function byteLength(text: string): number {
  return utf8.encode(text).length;
}

function parseUrl(text: string): URL | null {
  try {
    return new URL(text);
  } catch {
    return null;
  }
}

/** A bare origin of the expected scheme; loopback hosts may use the plain counterpart. */
export function isSecureOrigin(text: string, scheme: 'https' | 'wss'): boolean {
  const url = parseUrl(text);
  if (!url) return false;
  const plain = scheme === 'https' ? 'http' : 'ws';
  const protocol = url.protocol.slice(0, -1);
  if (protocol !== scheme && !(protocol === plain && LOOPBACK_HOSTS.has(url.hostname))) return false;
  return (
    url.hostname !== '' && !url.username && !url.password && url.pathname === '/' && !url.search && !url.hash
  );
}

function isLogoUrl(text: string): boolean {
  const url = parseUrl(text);
  return !!url && url.protocol === 'https:' && url.hostname !== '' && !url.username && !url.password;
}

const boundedText = z.string().refine((text) => text.trim() !== '' && byteLength(text) <= 512);

/** The host's record of one organization (notification-profiles.json), validated as the host does. */
export const notificationProfileSchema = z.strictObject({
  organizationId: z.string().refine(isOrganizationId),
  title: boundedText,
  apiOrigin: z.string().refine((text) => isSecureOrigin(text, 'https')),
  chatApiOrigin: z.string().refine((text) => isSecureOrigin(text, 'https')),
  notificationSocketOrigin: z.string().refine((text) => isSecureOrigin(text, 'wss')),
  logoUrl: z
    .string()
    .refine(isLogoUrl)
    .nullish()
    .transform((value) => value ?? null),
  backgroundEnabled: z.boolean(),
  connectionLabel: boundedText,
});

export type NotificationProfile = z.infer<typeof notificationProfileSchema>;
