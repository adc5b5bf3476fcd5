import { describe, expect, it } from 'vitest';
import { adminRouteDecision, guestRouteDecision, protectedRouteDecision, type GuardInput } from './guard-rules';

const base: GuardInput = {
  loading: false,
  serverFlowActive: false,
  authenticated: false,
  mustChangePassword: false,
  desktop: false,
  configured: true,
  pathname: '/auth/login/psw',
};

describe('guest routes', () => {
  it.each<[string, Partial<GuardInput>, unknown]>([
    ['shows the loading indicator while the session is checked', { loading: true }, { kind: 'loading' }],
    ['let a signed-out person in', {}, { kind: 'allow' }],
    ['send a signed-in person to the panel', { authenticated: true }, { kind: 'redirect', to: '/panel' }],
    ['send a person who must change the password there', { authenticated: true, mustChangePassword: true }, { kind: 'redirect', to: '/auth/change-password-required' }],
    ['let a signed-in desktop person in while no tenant is configured', { authenticated: true, desktop: true, configured: false }, { kind: 'allow' }],
    ['render as is while the server wizard runs', { authenticated: true, serverFlowActive: true }, { kind: 'allow' }],
  ])('%s', (_name, change, decision) => {
    expect(guestRouteDecision({ ...base, ...change })).toEqual(decision);
  });
});

describe('protected routes', () => {
  it.each<[string, Partial<GuardInput>, unknown]>([
    ['send a signed-out person to sign in, remembering where from', { pathname: '/panel/chat', search: '?x=1' }, { kind: 'redirect', to: '/auth/login/psw', from: '/panel/chat?x=1' }],
    ['let a signed-in person in', { authenticated: true, pathname: '/panel/chat' }, { kind: 'allow' }],
    ['hold a person who must change the password', { authenticated: true, mustChangePassword: true, pathname: '/panel' }, { kind: 'redirect', to: '/auth/change-password-required' }],
    ['allow the change-password page itself', { authenticated: true, mustChangePassword: true, pathname: '/auth/change-password-required' }, { kind: 'allow' }],
    ['not redirect while the add-server dialog is open', { serverFlowActive: true, pathname: '/panel' }, { kind: 'allow' }],
  ])('%s', (_name, change, decision) => {
    expect(protectedRouteDecision({ ...base, ...change })).toEqual(decision);
  });
});

describe('admin routes', () => {
  it.each<[string, { role?: string | null } | null, unknown]>([
    ['waits for the profile', null, { kind: 'loading' }],
    ['lets an administrator in', { role: 'admin' }, { kind: 'allow' }],
    ['sends anyone else to 404', { role: 'member' }, { kind: 'redirect', to: '/404' }],
  ])('%s', (_name, profile, decision) => {
    expect(adminRouteDecision(profile)).toEqual(decision);
  });
});
