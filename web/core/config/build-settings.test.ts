import { afterEach, describe, expect, it } from 'vitest';
import { DIRECTORY_URL, directoryOrigin } from './build-settings';

afterEach(() => {
  delete window.braxoHost;
  delete window.braxoDevelopmentDirectoryUrl;
});

describe('directoryOrigin', () => {
  const builtIn = new URL(DIRECTORY_URL).origin;

  it.each([
    ['no run-time directory', undefined, builtIn],
    ['a devserver on another port', 'https://localhost:40123', 'https://localhost:40123'],
    ['an IPv6 loopback devserver', 'https://[::1]:40123', 'https://[::1]:40123'],
    ['a remote host', 'https://directory.example:443', builtIn],
    ['plain http', 'http://localhost:8787', builtIn],
    ['a path after the port', 'https://localhost:40123/api', builtIn],
    ['not a string', 40123, builtIn],
  ])('in the desktop with %s asks %s', (_name, development, expected) => {
    window.braxoHost = { invoke: async () => null, listen: () => () => {} };
    window.braxoDevelopmentDirectoryUrl = development;
    expect(directoryOrigin()).toBe(expected);
  });

  it('in the browser asks the page origin, whatever a run-time directory says', () => {
    window.braxoDevelopmentDirectoryUrl = 'https://localhost:40123';
    expect(directoryOrigin()).toBe(window.location.origin);
  });
});
