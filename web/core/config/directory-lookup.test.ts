import { afterEach, describe, expect, it, vi } from 'vitest';
import { lookupRuntimeConfig } from './directory-lookup';

const config = {
  apiBaseUrl: 'https://alborz.example.com',
  chatApiUrl: 'https://alborz.example.com',
  chatWsUrl: 'wss://alborz.example.com',
  appEnvTitle: 'البرز',
  desktopDownloadUrl: 'https://alborz.example.com/download',
};

afterEach(() => vi.unstubAllGlobals());

function directoryAnswers(answer: () => Promise<Response>) {
  const fetch = vi.fn(answer);
  vi.stubGlobal('fetch', fetch);
  return fetch;
}

describe('lookupRuntimeConfig', () => {
  it('asks the directory for the normalised domain, without cookies', async () => {
    const fetch = directoryAnswers(async () => new Response(JSON.stringify(config), { status: 200 }));
    expect(await lookupRuntimeConfig('HTTPS://Alborz.Example.com/panel')).toEqual(config);
    expect(fetch).toHaveBeenCalledWith('http://localhost:3000/api/runtime-config?domain=alborz.example.com', {
      credentials: 'omit',
      headers: { Accept: 'application/json' },
    });
  });

  it.each<[string, () => Promise<Response>]>([
    ['a network failure', () => Promise.reject(new TypeError('Failed to fetch'))],
    ['a 404', async () => new Response('{}', { status: 404 })],
    ['a body that is not JSON', async () => new Response('<html>', { status: 200 })],
    ['a configuration for another domain', async () => new Response(JSON.stringify({ ...config, apiBaseUrl: 'https://evil.test' }), { status: 200 })],
  ])('answers nothing for %s', async (_name, answer) => {
    directoryAnswers(answer);
    expect(await lookupRuntimeConfig('alborz.example.com')).toBeNull();
  });

  it('does not ask at all for a domain that does not normalise', async () => {
    const fetch = directoryAnswers(async () => new Response('{}'));
    expect(await lookupRuntimeConfig('localhost')).toBeNull();
    expect(fetch).not.toHaveBeenCalled();
  });
});
