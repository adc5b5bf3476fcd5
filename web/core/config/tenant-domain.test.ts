import { describe, expect, it } from 'vitest';
import { normalizeTenantDomain } from './tenant-domain';

const label63 = 'a'.repeat(63);
const label64 = 'a'.repeat(64);

describe('normalizeTenantDomain', () => {
  it.each([
    ['a plain domain', 'team.example.com', 'team.example.com'],
    ['surrounding blanks', '  team.example.com  ', 'team.example.com'],
    ['a full URL with upper case, path and query', 'HTTPS://Team.Example.COM/panel?x=1', 'team.example.com'],
    ['a host with a path but no scheme', 'Team.example.com/login', 'team.example.com'],
    ['a host with a query but no scheme', 'team.example.com?next=1', 'team.example.com'],
    ['one trailing dot', 'team.example.com.', 'team.example.com'],
    ['a port in a URL', 'https://alborz.localhost:8788/', 'alborz.localhost'],
    ['a label of 63 characters', `${label63}.example.com`, `${label63}.example.com`],
    ['a demo tenant under localhost', 'alborz.localhost', 'alborz.localhost'],
  ])('accepts %s', (_name, input, expected) => {
    expect(normalizeTenantDomain(input)).toBe(expected);
  });

  it.each([
    ['empty text', ''],
    ['only blanks', '   '],
    ['localhost', 'localhost'],
    ['a name ending in .local', 'printer.office.local'],
    ['a single label', 'intranet'],
    ['a label of 64 characters', `${label64}.example.com`],
    ['a label starting with a hyphen', '-team.example.com'],
    ['a label ending with a hyphen', 'team-.example.com'],
    ['an underscore', 'my_team.example.com'],
    ['a URL that does not parse', 'https://exa mple.com'],
    ['script in the name', '<script>alert("gotcha")</script>.com'],
  ])('rejects %s', (_name, input) => {
    expect(normalizeTenantDomain(input)).toBeNull();
  });
});
