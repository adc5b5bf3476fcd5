const LABEL = /^[a-z0-9](?:[a-z0-9-]{0,61}[a-z0-9])?$/;

/** The Organization ID grammar, which is also what a tenant domain must look like. */
export function isOrganizationId(text: string): boolean {
  if (text.length === 0 || text.length > 253) return false;
  return text.split(".").every((label) => LABEL.test(label));
}

/** `  Alborz.Localhost. ` → `alborz.localhost`. */
export function normalizeDomain(text: string): string {
  return text.trim().toLowerCase().replace(/\.$/, "");
}
