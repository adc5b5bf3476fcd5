/** What a route guard decides, apart from showing the loading indicator. */
export type GuardDecision = { kind: 'allow' } | { kind: 'loading' } | { kind: 'redirect'; to: string; from?: string };

export interface GuardInput {
  loading: boolean;
  serverFlowActive: boolean;
  authenticated: boolean;
  mustChangePassword: boolean;
  desktop: boolean;
  configured: boolean;
  pathname: string;
  search?: string;
}

const CHANGE_PASSWORD = '/auth/change-password-required';
const allow: GuardDecision = { kind: 'allow' };

function common(input: GuardInput): GuardDecision | null {
  if (input.loading) return { kind: 'loading' };
  if (input.serverFlowActive) return allow;
  return null;
}

export function guestRouteDecision(input: GuardInput): GuardDecision {
  const early = common(input);
  if (early) return early;
  if (!input.authenticated || (input.desktop && !input.configured)) return allow;
  if (input.mustChangePassword) {
    return input.pathname === CHANGE_PASSWORD ? allow : { kind: 'redirect', to: CHANGE_PASSWORD };
  }
  return { kind: 'redirect', to: '/panel' };
}

export function protectedRouteDecision(input: GuardInput): GuardDecision {
  const early = common(input);
  if (early) return early;
  if (!input.authenticated) {
    return { kind: 'redirect', to: '/auth/login/psw', from: `${input.pathname}${input.search ?? ''}` };
  }
  if (input.mustChangePassword && input.pathname !== CHANGE_PASSWORD) return { kind: 'redirect', to: CHANGE_PASSWORD };
  return allow;
}

export function adminRouteDecision(profile: { role?: string | null } | null): GuardDecision {
  if (!profile) return { kind: 'loading' };
  return profile.role === 'admin' ? allow : { kind: 'redirect', to: '/404' };
}
