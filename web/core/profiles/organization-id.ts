const LABEL = /^[a-z0-9](?:[a-z0-9-]*[a-z0-9])?$/;

/** The Organization ID grammar the host applies to profiles and leases. */
export function isOrganizationId(value: unknown): value is string {
  if (typeof value !== 'string' || value === '' || value.length > 253) return false;
  if (value !== value.trim().toLowerCase()) return false;
  return value.split('.').every((label) => label.length >= 1 && label.length <= 63 && LABEL.test(label));
}
