/** Local storage keys shared by the windows of the workspace origin. */
export const RUNTIME_CONFIG_KEY = 'braxo-desk:runtime-config';
export const TENANT_DOMAIN_KEY = 'braxo-desk:desktop-tenant-domain';
export const SERVER_PROFILES_KEY = 'braxo-desk:server-profiles';
export const ACTIVE_SERVER_ID_KEY = 'braxo-desk:active-server-id';
export const PENDING_TARGET_KEY_PREFIX = 'braxo-desk:pending-organization-target:';
export const THEME_KEY = 'tarnwell-theme';
export const RAIL_DENSITY_KEY = 'app-rail-density';
export const SIDEBAR_COLLAPSED_KEY = 'braxo-desk:panel-sidebar-collapsed';
export const SESSION_KEY = 'braxo-desk.session';
export const SESSION_KEY_PREFIX = 'braxo-desk.session:';
export const LEGACY_SESSION_KEYS = ['sb-vorlan-auth-token', 'sb-vorlan-demo-auth-token'] as const;
export const OTP_STATE_KEY = 'otp_state';

export function scopedSessionKey(organizationId: string): string {
  return SESSION_KEY_PREFIX + organizationId;
}
