import { isDesktopEnvironment } from '../host/host-bridge';
import { APP_VERSION } from './build-settings';

function platformName(userAgent: string, platform: string): string | null {
  if (/Windows/i.test(userAgent)) return 'Windows';
  if (/Mac OS X|Macintosh/i.test(userAgent)) return 'macOS';
  if (/Linux/i.test(userAgent)) return 'Linux';
  if (/Win/i.test(platform)) return 'Windows';
  if (/Mac/i.test(platform)) return 'macOS';
  if (/Linux/i.test(platform)) return 'Linux';
  return null;
}

/** "BraxoDesk/<version> (<platform>)" for the given version, user agent and platform strings. */
export function formatClientIdentity(version: string, userAgent: string, platform: string): string {
  const name = platformName(userAgent, platform);
  const base = `BraxoDesk/${version.trim() === '' ? '0.0.0' : version.trim()}`;
  return name ? `${base} (${name})` : base;
}

/** The desktop application's identity for the X-Braxo-Client header; null in the browser. */
export function desktopClientIdentity(): string | null {
  if (!isDesktopEnvironment()) return null;
  return formatClientIdentity(APP_VERSION, navigator.userAgent ?? '', navigator.platform ?? '');
}

export function desktopUserAgent(): string {
  const agent = (navigator.userAgent ?? '').trim();
  const identity = desktopClientIdentity();
  return identity ? `${identity} ${agent}` : agent;
}
