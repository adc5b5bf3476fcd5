import { describe, expect, it } from 'vitest';
import { deviceKind, isUnknownDevice, orderedSessions, sessionTitle } from './session-texts';
import type { AccountSession } from './api';

const device = (deviceType: string | null, browser: string | null, os: string | null = null, deviceName: string | null = null) => ({ deviceType, browser, os, deviceName });

describe('session texts', () => {
  it.each([
    ['the desktop app by name in mixed case', device('desktop', 'bRaXoDeSk', 'Linux'), 'desktop', 'دسکتاپ روی Linux'],
    ['a desktop session without a browser name', device('desktop', null), 'desktop', 'برنامه دسکتاپ'],
    ['a regular browser on a desktop computer', device('desktop', 'Chrome 120', 'Windows 10'), 'web', 'وب روی Windows 10'],
    ['a phone', device('mobile', 'Safari 17', 'iOS 17.0'), 'mobile', 'موبایل روی iOS 17.0'],
    ['a tablet without its system', device('tablet', 'Safari'), 'tablet', 'تبلت'],
    ['another kind with a browser', device('tv', 'Firefox'), 'web', 'وب'],
    ['nothing known but a device name', device(null, null, null, 'رایانه اتاق ۳'), 'unknown', 'رایانه اتاق ۳'],
    ['nothing known at all', device(null, null), 'unknown', 'دستگاه ناشناس'],
  ])('%s', (_name, session, kind, title) => {
    expect(deviceKind(session)).toBe(kind);
    expect(sessionTitle(session)).toBe(title);
  });

  it('marks only a session with no device fields as unknown, and puts the current one first', () => {
    expect(isUnknownDevice(device(null, null))).toBe(true);
    expect(isUnknownDevice(device(null, null, 'Linux', 'x'))).toBe(false);
    const base: AccountSession = { id: 'a', ...device('mobile', 'x'), ipAddress: null, isCurrent: false, lastActiveAt: null, createdAt: null };
    const list = [base, { ...base, id: 'b' }, { ...base, id: 'c', isCurrent: true }];
    expect(orderedSessions(list).map((s) => s.id)).toEqual(['c', 'a', 'b']);
  });
});
