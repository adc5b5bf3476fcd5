/**
 * The policy of the browser environment's page: its own origin for everything, the tenant's
 * live channel, the directory for the start-up configuration refresh, and images from any
 * https source (avatars and logos may live elsewhere). Calls also reach the media server
 * (`mediaOrigins`: its signalling socket and its HTTP origin).
 */
export function pageContentSecurityPolicy(
  tenantOrigin: string,
  tenantSocketOrigin: string,
  directoryOrigin: string,
  mediaOrigins: readonly string[] = [],
): string {
  return [
    "default-src 'self'",
    "script-src 'self'",
    "style-src 'self' 'unsafe-inline'",
    "img-src 'self' data: blob: https:",
    "font-src 'self' data:",
    "media-src 'self' blob:",
    "worker-src 'self' blob:",
    ["connect-src 'self'", tenantOrigin, tenantSocketOrigin, directoryOrigin, ...mediaOrigins].join(" "),
    "object-src 'none'",
    "base-uri 'self'",
    "form-action 'self'",
    "frame-ancestors 'none'",
  ].join("; ");
}
