import type { AccountSession } from './api';

export type DeviceKind = 'desktop' | 'web' | 'mobile' | 'tablet' | 'unknown';

/** Names the desktop application goes by in a session's `browser`. */
const DESKTOP_NAMES = ['braxodesk', 'electron', 'qtwebengine'];

export function deviceKind(session: Pick<AccountSession, 'deviceType' | 'browser'>): DeviceKind {
  const browser = session.browser ?? '';
  switch (session.deviceType) {
    case 'mobile':
      return 'mobile';
    case 'tablet':
      return 'tablet';
    case 'desktop':
      return browser === '' || DESKTOP_NAMES.some((name) => browser.toLowerCase().includes(name)) ? 'desktop' : 'web';
    default:
      return session.browser ? 'web' : 'unknown';
  }
}

export function sessionTitle(session: Pick<AccountSession, 'deviceType' | 'browser' | 'os' | 'deviceName'>): string {
  const os = session.os;
  switch (deviceKind(session)) {
    case 'desktop':
      return os ? `دسکتاپ روی ${os}` : 'برنامه دسکتاپ';
    case 'web':
      return os ? `وب روی ${os}` : 'وب';
    case 'mobile':
      return os ? `موبایل روی ${os}` : 'موبایل';
    case 'tablet':
      return os ? `تبلت روی ${os}` : 'تبلت';
    case 'unknown':
      return session.deviceName ?? 'دستگاه ناشناس';
  }
}

/** Whether nothing at all is known of the device (its title is shown muted). */
export const isUnknownDevice = (session: Pick<AccountSession, 'deviceName' | 'deviceType' | 'browser'>) =>
  session.deviceName === null && session.deviceType === null && session.browser === null;

/** The current session first, then the others in the server's order. */
export function orderedSessions(sessions: readonly AccountSession[]): AccountSession[] {
  return [...sessions.filter((s) => s.isCurrent), ...sessions.filter((s) => !s.isCurrent)];
}
