import { afterEach, describe, expect, it, vi } from 'vitest';
import { screenShareAllowed } from './screen-share-permission';

afterEach(() => {
  delete window.braxoHost;
});

describe('screen-share permission', () => {
  it.each([
    { name: 'the host allows', host: async () => ({ screen: true }), allowed: true },
    { name: 'the host refuses', host: async () => ({ screen: false }), allowed: false },
    { name: 'the host command fails', host: async () => Promise.reject(new Error('screen permission request was dropped')), allowed: true },
    { name: 'the host answers nonsense', host: async () => ({ screen: 'yes' }), allowed: true },
  ])('$name → $allowed', async ({ host, allowed }) => {
    const invoke = vi.fn(host);
    window.braxoHost = { invoke, listen: () => () => undefined };
    expect(await screenShareAllowed()).toBe(allowed);
    expect(invoke).toHaveBeenCalledWith('request_os_screen_share_access', {});
  });

  it('outside the desktop nothing is asked and sharing may start', async () => {
    expect(await screenShareAllowed()).toBe(true);
  });
});
