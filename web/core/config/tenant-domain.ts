const TENANT_DOMAIN_PATTERN =
  /^[a-z0-9](?:[a-z0-9-]{0,61}[a-z0-9])?(?:\.[a-z0-9](?:[a-z0-9-]{0,61}[a-z0-9])?)+$/i;

function hostOf(text: string): string | null {
  try {
    return new URL(text).hostname;
  } catch {
    return null;
  }
}

/**
 * Turns what a user typed ("https://Team.Example.com/path?q") into the bare tenant domain
 * ("team.example.com"), or null when it is not a public multi-label host name.
 */
export function normalizeTenantDomain(text: string | null | undefined): string | null {
  if (typeof text !== 'string') return null;
  let candidate: string | null = text.trim();
  if (candidate === '') return null;
  if (candidate.includes('://')) candidate = hostOf(candidate);
  else if (candidate.includes('/') || candidate.includes('?')) candidate = hostOf(`https://${candidate}`);
  if (candidate === null) return null;
  candidate = candidate.trim().toLowerCase();
  if (candidate.endsWith('.')) candidate = candidate.slice(0, -1);
  if (!TENANT_DOMAIN_PATTERN.test(candidate)) return null;
  if (candidate === 'localhost' || candidate.endsWith('.local')) return null;
  return candidate;
}
