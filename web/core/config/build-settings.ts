import { z } from 'zod';

/** Settings fixed when the web client is built (see vite.config.ts and the README). */

const env = import.meta.env;

function setting(value: unknown, fallback: string): string {
  return typeof value === 'string' && value.trim() !== '' ? value.trim() : fallback;
}

/** The product directory service: turns a tenant domain into a runtime configuration. */
export const DIRECTORY_URL = setting(env.VITE_BRAXO_DIRECTORY_URL, 'https://localhost:8788');

/** The built-in default workspace server's origin; blank leaves the default configuration unusable. */
export const DEFAULT_SERVER_URL = setting(env.VITE_BRAXO_DEFAULT_SERVER_URL, '');
export const DEFAULT_LOGO_URL = setting(env.VITE_BRAXO_DEFAULT_LOGO_URL, '');
export const DEFAULT_NOTIFICATION_URL = setting(env.VITE_BRAXO_DEFAULT_NOTIFICATION_URL, '');

/** The version string of this build; "0.0.0" when the build left it blank. */
export const APP_VERSION = setting(env.VITE_BRAXO_VERSION, '0.0.0');

/** The host name under which the desktop window shell serves its embedded pages (braxo://app). */
export const SHELL_ASSET_HOST = setting(env.VITE_BRAXO_SHELL_ASSET_HOST, 'app');

declare global {
  interface Window {
    /** Set by a development build of the desktop host when it is given a directory at run time. */
    braxoDevelopmentDirectoryUrl?: unknown;
  }
}

/** What a development host may name: an https origin on loopback with its port. */
const developmentDirectorySchema = z.string().regex(/^https:\/\/(localhost|127\.0\.0\.1|\[::1\]):\d{1,5}$/);

/**
 * The directory's origin. A page served by the workspace server (the browser environment) asks
 * its own origin; the desktop asks the directory a development host names at run time, else the
 * one this build names.
 */
export function directoryOrigin(): string {
  if (typeof window !== 'undefined' && !window.braxoHost && /^https?:$/.test(window.location.protocol)) {
    return window.location.origin;
  }
  const development = typeof window !== 'undefined' ? developmentDirectorySchema.safeParse(window.braxoDevelopmentDirectoryUrl) : null;
  try {
    return new URL(development?.success ? development.data : DIRECTORY_URL).origin;
  } catch {
    return '';
  }
}
