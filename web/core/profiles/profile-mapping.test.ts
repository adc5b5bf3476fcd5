import { describe, expect, it } from 'vitest';
import { notificationProfileSchema, type NotificationProfile } from './notification-profile';
import { fromNotificationProfile, toNotificationProfile } from './profile-mapping';
import type { ServerProfile } from './server-profile';

const alborz: ServerProfile = {
  id: 'alborz.example.com',
  domain: 'alborz.example.com',
  appEnvTitle: 'البرز',
  runtimeConfig: {
    apiBaseUrl: 'https://alborz.example.com',
    chatApiUrl: 'https://chat.alborz.example.com',
    chatWsUrl: 'wss://chat.alborz.example.com',
    appEnvTitle: 'البرز',
    desktopDownloadUrl: 'https://alborz.example.com/download',
  },
};

const alborzRecord: NotificationProfile = {
  organizationId: 'alborz.example.com',
  title: 'البرز',
  apiOrigin: 'https://alborz.example.com',
  chatApiOrigin: 'https://chat.alborz.example.com',
  notificationSocketOrigin: 'wss://alborz.example.com',
  logoUrl: null,
  backgroundEnabled: true,
  connectionLabel: 'alborz.example.com',
};

describe('server profile to host record', () => {
  it.each<[string, ServerProfile, Partial<NotificationProfile>]>([
    ['a plain profile', alborz, {}],
    [
      'URLs with paths keep only their origins',
      { ...alborz, runtimeConfig: { ...alborz.runtimeConfig, apiBaseUrl: 'https://alborz.example.com/api/' } },
      {},
    ],
    [
      'its own notification URL becomes a wss origin',
      { ...alborz, runtimeConfig: { ...alborz.runtimeConfig, notificationApiUrl: 'https://notify.example.com:9443/x' } },
      { notificationSocketOrigin: 'wss://notify.example.com:9443' },
    ],
    [
      'an http notification base becomes ws',
      { ...alborz, runtimeConfig: { ...alborz.runtimeConfig, notificationApiUrl: 'http://localhost:8787' } },
      { notificationSocketOrigin: 'ws://localhost:8787' },
    ],
    [
      'a logo is carried and background off is kept',
      {
        ...alborz,
        backgroundEnabled: false,
        runtimeConfig: { ...alborz.runtimeConfig, appEnvLogoUrl: ' https://cdn.example.com/l.png?v=2 ' },
      },
      { logoUrl: 'https://cdn.example.com/l.png?v=2', backgroundEnabled: false },
    ],
    ['last-user fields stay out of the record', { ...alborz, lastUserId: 'u1', lastUserName: 'مریم' }, {}],
  ])('%s', (_name, profile, expected) => {
    expect(toNotificationProfile(profile)).toEqual({ ...alborzRecord, ...expected });
  });
});

describe('host record to server profile', () => {
  it('rebuilds the runtime configuration from the origins', () => {
    expect(fromNotificationProfile(alborzRecord)).toEqual({
      ...alborz,
      backgroundEnabled: true,
      runtimeConfig: { ...alborz.runtimeConfig },
    });
  });

  it('keeps a separate notification origin and the logo', () => {
    const profile = fromNotificationProfile({
      ...alborzRecord,
      notificationSocketOrigin: 'wss://notify.example.com:9443',
      logoUrl: 'https://cdn.example.com/l.png',
    });
    expect(profile.runtimeConfig.notificationApiUrl).toBe('https://notify.example.com:9443');
    expect(profile.runtimeConfig.appEnvLogoUrl).toBe('https://cdn.example.com/l.png');
  });

  it('round-trips a profile through the host unchanged', () => {
    const profile = { ...alborz, backgroundEnabled: false };
    expect(fromNotificationProfile(toNotificationProfile(profile))).toEqual(profile);
  });
});

describe('host record validation', () => {
  it.each<[string, Partial<NotificationProfile> & Record<string, unknown>, boolean]>([
    ['a valid record', {}, true],
    ['http on localhost with a port', { apiOrigin: 'http://localhost:8787' }, true],
    ['ws on 127.0.0.1', { notificationSocketOrigin: 'ws://127.0.0.1:8787' }, true],
    ['http on a public host', { apiOrigin: 'http://alborz.example.com' }, false],
    ['an origin with a path', { chatApiOrigin: 'https://alborz.example.com/chat' }, false],
    ['an origin with a user name', { apiOrigin: 'https://me@alborz.example.com' }, false],
    ['a logo over http on localhost', { logoUrl: 'http://localhost/l.png' }, false],
    ['an upper-case organization id', { organizationId: 'Alborz.example.com' }, false],
    ['a blank title', { title: '   ' }, false],
    ['a title of 513 bytes', { title: 'a'.repeat(513) }, false],
    ['a title of 512 bytes', { title: 'a'.repeat(512) }, true],
    ['an unknown key', { extra: 1 }, false],
  ])('%s', (_name, change, valid) => {
    expect(notificationProfileSchema.safeParse({ ...alborzRecord, ...change }).success).toBe(valid);
  });

  it('reads an absent logo as null', () => {
    const { logoUrl: _logo, ...withoutLogo } = alborzRecord;
    expect(notificationProfileSchema.parse(withoutLogo).logoUrl).toBeNull();
  });
});
