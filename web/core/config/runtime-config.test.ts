import { afterEach, describe, expect, it } from 'vitest';
import { setPageUrl } from '../../test/page-url';
import {
  acceptUrl,
  getTenantDomain,
  isConfigured,
  isLocalDevConfig,
  isValidConfig,
  readStoredRuntimeConfig,
  saveTenantConfig,
  storeRuntimeConfig,
  type RuntimeConfig,
} from './runtime-config';
import { RUNTIME_CONFIG_KEY, TENANT_DOMAIN_KEY } from './storage-keys';

function configAt(origin: string, overrides: Partial<RuntimeConfig> = {}): RuntimeConfig {
  const url = new URL(origin);
  return {
    apiBaseUrl: origin,
    chatApiUrl: origin,
    chatWsUrl: `${url.protocol === 'https:' ? 'wss' : 'ws'}://${url.host}`,
    appEnvTitle: 'البرز',
    desktopDownloadUrl: `${origin}/download`,
    ...overrides,
  };
}

afterEach(() => setPageUrl('http://localhost:3000/'));

describe('acceptUrl', () => {
  it.each([
    // page URL, stored domain, value, domain argument, accepted
    ['the tenant itself for a looked-up domain', 'https://x.test/', null, 'https://team.example.com', 'team.example.com', true],
    ['a sibling of a looked-up domain', 'https://x.test/', null, 'https://chat.example.com', 'team.example.com', true],
    ['an unrelated host for a looked-up domain', 'https://x.test/', null, 'https://evil.test', 'team.example.com', false],
    ['http for a looked-up domain', 'https://x.test/', null, 'http://team.example.com', 'team.example.com', false],
    ['any https host once a domain is stored', 'https://x.test/', 'team.example.com', 'https://cdn.other.test', undefined, true],
    ['http once a domain is stored, even on localhost', 'http://localhost/', 'team.example.com', 'http://localhost:8787', undefined, false],
    ['a sibling of the page host', 'https://app.example.com/', null, 'https://api.example.com', undefined, true],
    ['an unrelated host for the page', 'https://app.example.com/', null, 'https://evil.test', undefined, false],
    ['http on a local page', 'http://localhost/', null, 'http://localhost:8787', undefined, true],
    ['http on a public page', 'https://app.example.com/', null, 'http://api.example.com', undefined, false],
    ['text that is not a URL', 'https://app.example.com/', null, 'not a url', undefined, false],
  ])('%s', (_name, page, stored, value, domain, accepted) => {
    setPageUrl(page);
    if (stored) localStorage.setItem(TENANT_DOMAIN_KEY, stored);
    expect(acceptUrl(value, 'https:', 'http:', domain)).toBe(accepted);
  });
});

it('accepts the directory service host the desktop build names', () => {
  setPageUrl('https://app.example.com/');
  window.braxoHost = { invoke: async () => null, listen: () => () => {} };
  try {
    expect(acceptUrl('https://localhost:8788', 'https:', 'http:')).toBe(true);
  } finally {
    delete window.braxoHost;
  }
});

describe('configuration validity', () => {
  it.each([
    ['a complete https configuration', configAt('https://team.example.com'), true],
    ['a blank title', configAt('https://team.example.com', { appEnvTitle: '  ' }), false],
    ['an http download URL', configAt('https://team.example.com', { desktopDownloadUrl: 'http://team.example.com/d' }), false],
    ['an http logo', configAt('https://team.example.com', { appEnvLogoUrl: 'http://team.example.com/logo.png' }), false],
    ['a blank logo', configAt('https://team.example.com', { appEnvLogoUrl: ' ' }), true],
    ['a ws live channel', configAt('https://team.example.com', { chatWsUrl: 'ws://team.example.com' }), false],
    ['a notification URL on another domain', configAt('https://team.example.com', { notificationApiUrl: 'https://evil.test' }), false],
  ])('strict form for a looked-up domain: %s', (_name, config, valid) => {
    setPageUrl('https://x.test/');
    expect(isValidConfig(config, 'team.example.com')).toBe(valid);
  });

  it.each([
    ['all URLs on localhost', configAt('http://localhost:8787'), true],
    ['all URLs on 127.0.0.1', configAt('http://127.0.0.1:8787'), true],
    ['one URL on a public host', configAt('http://localhost:8787', { chatApiUrl: 'http://api.example.com' }), false],
    ['a blank download URL', configAt('http://localhost:8787', { desktopDownloadUrl: '' }), false],
  ])('local-development form: %s', (_name, config, valid) => {
    expect(isLocalDevConfig(config)).toBe(valid);
  });
});

describe('stored configuration', () => {
  it('discards an http API base when a tenant domain is stored', () => {
    localStorage.setItem(TENANT_DOMAIN_KEY, 'team.example.com');
    storeRuntimeConfig(configAt('https://team.example.com', { apiBaseUrl: 'http://team.example.com' }));
    expect(readStoredRuntimeConfig()).toBeNull();
    expect(localStorage.getItem(RUNTIME_CONFIG_KEY)).toBeNull();
  });

  it('keeps an http configuration whose URLs are all local', () => {
    localStorage.setItem(TENANT_DOMAIN_KEY, 'team.example.com');
    storeRuntimeConfig(configAt('http://localhost:8787'));
    expect(readStoredRuntimeConfig()).toEqual(configAt('http://localhost:8787'));
  });

  it('removes a value that is not JSON', () => {
    localStorage.setItem(RUNTIME_CONFIG_KEY, '{not json');
    expect(readStoredRuntimeConfig()).toBeNull();
    expect(localStorage.getItem(RUNTIME_CONFIG_KEY)).toBeNull();
  });

  it('removes a stored domain that no longer normalises', () => {
    localStorage.setItem(TENANT_DOMAIN_KEY, 'printer.local');
    expect(getTenantDomain()).toBeNull();
    expect(localStorage.getItem(TENANT_DOMAIN_KEY)).toBeNull();
  });

  it('saves a tenant and its configuration together', () => {
    expect(saveTenantConfig('HTTPS://Team.Example.com/', configAt('https://team.example.com'))).toBe(true);
    expect(getTenantDomain()).toBe('team.example.com');
    expect(isConfigured()).toBe(true);
  });

  it('clears both keys when the configuration is refused', () => {
    expect(saveTenantConfig('team.example.com', { apiBaseUrl: 'https://team.example.com' })).toBe(false);
    expect(localStorage.getItem(TENANT_DOMAIN_KEY)).toBeNull();
    expect(isConfigured()).toBe(false);
  });

  it('refuses a domain that does not normalise without touching storage', () => {
    expect(saveTenantConfig('localhost', configAt('https://team.example.com'))).toBe(false);
    expect(localStorage.length).toBe(0);
  });
});
