import { describe, expect, it } from 'vitest';
import { formatClientIdentity } from './client-identity';

describe('desktop client identity', () => {
  it.each<[string, string, string, string]>([
    ['0.2.42', 'Mozilla/5.0 (X11; Linux x86_64) QtWebEngine/6.4.2', 'Linux x86_64', 'BraxoDesk/0.2.42 (Linux)'],
    ['0.2.42', 'Mozilla/5.0 (Macintosh; Intel Mac OS X 14_0) AppleWebKit', 'MacIntel', 'BraxoDesk/0.2.42 (macOS)'],
    ['0.2.42', 'Mozilla/5.0 (Windows NT 10.0; Win64; x64)', 'Win32', 'BraxoDesk/0.2.42 (Windows)'],
    ['0.2.42', 'SomeAgent/1.0', 'MacIntel', 'BraxoDesk/0.2.42 (macOS)'],
    ['0.2.42', 'SomeAgent/1.0', 'FreeBSD', 'BraxoDesk/0.2.42'],
    ['  ', 'SomeAgent/1.0', '', 'BraxoDesk/0.0.0'],
  ])('version %j on %s', (version, userAgent, platform, identity) => {
    expect(formatClientIdentity(version, userAgent, platform)).toBe(identity);
  });
});
