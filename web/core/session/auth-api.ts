import { z } from 'zod';
import { callEndpoint, type RequestOptions } from '../api/endpoint';

/** The signed-in person's profile, as `/v1/me` and every sign-in answer carry it. */
export const profileSchema = z.object({
  id: z.string().min(1),
  email: z.string(),
  fullName: z.string().nullish(),
  avatarUrl: z.string().nullish(),
  phone: z.string().nullish(),
  unit: z.string().nullish(),
  role: z.string().nullish(),
  theme: z.enum(['dark', 'light']).nullish(),
  mustChangePassword: z.boolean().nullish(),
});
export type Profile = z.infer<typeof profileSchema>;

export const authResponseSchema = z.object({
  accessToken: z.string().min(1),
  refreshToken: z.string(),
  expiresIn: z.number(),
  user: profileSchema,
});
export type AuthResponse = z.infer<typeof authResponseSchema>;

const ignored = z.unknown();

function isWebUrl(text: string): boolean {
  try {
    const { protocol } = new URL(text);
    return protocol === 'https:' || protocol === 'http:';
  } catch {
    return false;
  }
}

export const login = (body: { email: string; password: string }, options?: RequestOptions, signal?: AbortSignal) =>
  callEndpoint('main', { method: 'POST', url: '/v1/auth/login', data: body }, authResponseSchema, options, signal);

export const sendOtp = (body: { phone: string }, options?: RequestOptions, signal?: AbortSignal) =>
  callEndpoint(
    'main',
    { method: 'POST', url: '/v1/auth/otp/send', data: body },
    z.looseObject({ expiresAt: z.string() }),
    options,
    signal,
  );

export const verifyOtp = (body: { phone: string; code: string }, options?: RequestOptions, signal?: AbortSignal) =>
  callEndpoint('main', { method: 'POST', url: '/v1/auth/otp/verify', data: body }, authResponseSchema, options, signal);

export const googleUrl = (query: { redirectTo: string }, options?: RequestOptions, signal?: AbortSignal) =>
  callEndpoint(
    'main',
    { url: '/v1/auth/google/url', params: query },
    // The page is sent there, so only a web address will do (never javascript: or data:).
    z.object({ url: z.string().refine(isWebUrl) }),
    options,
    signal,
  );

export const googleCallback = (body: { code: string; state: string }, options?: RequestOptions, signal?: AbortSignal) =>
  callEndpoint('main', { method: 'POST', url: '/v1/auth/google/callback', data: body }, authResponseSchema, options, signal);

export const logoutSession = (options?: RequestOptions, signal?: AbortSignal) =>
  callEndpoint('main', { method: 'POST', url: '/v1/auth/logout' }, ignored, options, signal);

export const changePassword = (
  body: { currentPassword: string; newPassword: string },
  options?: RequestOptions,
  signal?: AbortSignal,
) => callEndpoint('main', { method: 'POST', url: '/v1/auth/change-password', data: body }, ignored, options, signal);

export const getMe = (options?: RequestOptions, signal?: AbortSignal) =>
  callEndpoint('main', { url: '/v1/me' }, profileSchema, options, signal);

export const patchMe = (patch: Record<string, unknown>, options?: RequestOptions, signal?: AbortSignal) =>
  callEndpoint('main', { method: 'PATCH', url: '/v1/me', data: patch }, profileSchema, options, signal);
