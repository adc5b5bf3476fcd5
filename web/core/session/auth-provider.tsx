import { createContext, useCallback, useContext, useEffect, useMemo, useRef, useState, type ReactNode } from 'react';
import { apiErrorCode, apiErrorMessage, isApiError } from '../api/api-error';
import { getSharedQueryClient } from '../api/query-client';
import { isConfigured } from '../config/runtime-config';
import { isDesktopEnvironment } from '../host/host-bridge';
import { sendToNotificationService } from '../host/notification-service-messages';
import { getActiveId, syncActiveProfile } from '../profiles/profile-store';
import { isServerFlowActive } from '../profiles/server-flags';
import { replacePage } from '../shell/navigation';
import * as authApi from './auth-api';
import type { AuthResponse, Profile } from './auth-api';
import { PASSWORD_CHANGE_REQUIRED_EVENT, SESSION_EXPIRED_EVENT } from './auth-events';
import type { SessionRecord, SessionUser } from './session-record';
import { clearSession, readSession, saveTokens, subscribeSession } from './session-store';
import { runBeforeSignOut, runExpiryCleanup, runSignOutCleanup } from './sign-out-cleanup';

export interface AuthState {
  user: SessionUser | null;
  profile: Profile | null;
  authenticated: boolean;
  loading: boolean;
  loadingLogin: boolean;
  login(username: string, password: string): Promise<void>;
  loginWithGoogle(): Promise<void>;
  sendOTP(phone: string): Promise<{ expiresAt: string }>;
  verifyOTP(phone: string, code: string): Promise<void>;
  setSession(answer: AuthResponse): Promise<void>;
  logout(): Promise<void>;
  clearAuthState(): void;
  refreshProfile(): Promise<void>;
  updateProfile(patch: Record<string, unknown>): Promise<Profile>;
}

const AuthContext = createContext<AuthState | null>(null);

const PROFILE_DELAY_MS = 500;

function dropNotificationQueries(): void {
  getSharedQueryClient()?.removeQueries({ queryKey: ['notifications'] });
}

/** Turns a failed sign-in call into the error the form shows. */
function signInError(error: unknown, unauthenticatedMessage: string): unknown {
  if (!isApiError(error) || error.status === 0) return error;
  return new Error(apiErrorCode(error) === 'UNAUTHENTICATED' ? unauthenticatedMessage : apiErrorMessage(error));
}

function sessionUserOf(profile: Profile): SessionUser {
  const user: SessionUser = { id: profile.id, email: profile.email };
  if (profile.fullName) user.full_name = profile.fullName;
  if (profile.avatarUrl) user.avatar_url = profile.avatarUrl;
  return user;
}

export function AuthProvider({ children }: { children: ReactNode }) {
  const [user, setUser] = useState<SessionUser | null>(null);
  const [profile, setProfile] = useState<Profile | null>(null);
  const [loading, setLoading] = useState(true);
  const [loadingLogin, setLoadingLogin] = useState(false);
  const expiryHandled = useRef(false);
  const userRef = useRef<SessionUser | null>(null);
  userRef.current = user;

  const clearState = useCallback(() => {
    setUser(null);
    setProfile(null);
    setLoading(false);
  }, []);

  useEffect(() => {
    let timer: ReturnType<typeof setTimeout> | undefined;
    let pending: { cancel(): void } | undefined;
    const handle = (session: SessionRecord | null) => {
      clearTimeout(timer);
      pending?.cancel();
      if (isDesktopEnvironment() && !isConfigured()) return clearState();
      if (!session?.user?.id) return clearState();
      setUser(session.user);
      setLoading(false);
      timer = setTimeout(() => {
        let request: ReturnType<typeof authApi.getMe>;
        try {
          request = authApi.getMe();
        } catch (error) {
          console.error('Failed to load profile:', error);
          return;
        }
        pending = request;
        request.then(setProfile, (error: unknown) => {
          if (isApiError(error) && error.cancelled) return;
          console.error('Failed to load profile:', error);
          setProfile(null);
        });
      }, PROFILE_DELAY_MS);
    };
    handle(readSession());
    const unsubscribe = subscribeSession(handle);
    return () => {
      unsubscribe();
      clearTimeout(timer);
      pending?.cancel();
    };
  }, [clearState]);

  useEffect(() => {
    const onExpired = () => {
      if (expiryHandled.current || isServerFlowActive()) return;
      expiryHandled.current = true;
      const userId = userRef.current?.id;
      clearSession();
      clearState();
      replacePage('/auth/login/psw');
      if (userId) void runExpiryCleanup(userId);
    };
    const onPasswordChange = () => replacePage('/auth/change-password-required');
    window.addEventListener(SESSION_EXPIRED_EVENT, onExpired);
    window.addEventListener(PASSWORD_CHANGE_REQUIRED_EVENT, onPasswordChange);
    return () => {
      window.removeEventListener(SESSION_EXPIRED_EVENT, onExpired);
      window.removeEventListener(PASSWORD_CHANGE_REQUIRED_EVENT, onPasswordChange);
    };
  }, [clearState]);

  const setSession = useCallback(async (answer: AuthResponse) => {
    const stored = readSession();
    if (stored?.user && stored.user.id !== answer.user.id) dropNotificationQueries();
    const desktop = isDesktopEnvironment();
    if (desktop) {
      await syncActiveProfile(
        {
          lastUserId: answer.user.id,
          lastUserName: answer.user.fullName ?? undefined,
          lastUserEmail: answer.user.email,
          lastUserAvatarUrl: answer.user.avatarUrl ?? undefined,
        },
        { notifyNotificationService: false },
      );
    }
    const session = saveTokens({
      access_token: answer.accessToken,
      refresh_token: answer.refreshToken,
      expires_in: answer.expiresIn,
      user: sessionUserOf(answer.user),
    });
    if (desktop) {
      await sendToNotificationService({ type: 'profiles-changed', organizationId: getActiveId() ?? undefined }).catch(
        (error: unknown) => console.error('Failed to reconcile the Desktop notification Session', error),
      );
    }
    expiryHandled.current = false;
    setUser(session.user);
    setProfile(answer.user);
    setLoading(false);
  }, []);

  const login = useCallback(
    async (username: string, password: string) => {
      setLoadingLogin(true);
      try {
        const answer = await authApi.login({ email: username, password }).catch((error: unknown) => {
          throw signInError(error, 'ایمیل/شماره موبایل یا رمز عبور اشتباه است.');
        });
        await setSession(answer);
      } finally {
        setLoadingLogin(false);
      }
    },
    [setSession],
  );

  const verifyOTP = useCallback(
    async (phone: string, code: string) => {
      setLoadingLogin(true);
      try {
        const answer = await authApi.verifyOtp({ phone, code }).catch((error: unknown) => {
          throw signInError(error, 'کد وارد‌شده معتبر نیست یا منقضی شده است.');
        });
        await setSession(answer);
      } finally {
        setLoadingLogin(false);
      }
    },
    [setSession],
  );

  const sendOTP = useCallback(async (phone: string) => {
    try {
      return await authApi.sendOtp({ phone });
    } catch (error) {
      throw new Error(apiErrorMessage(error));
    }
  }, []);

  const loginWithGoogle = useCallback(async () => {
    let url: string;
    try {
      url = (await authApi.googleUrl({ redirectTo: '/panel' })).url;
    } catch (error) {
      throw new Error(apiErrorMessage(error));
    }
    window.location.assign(url);
  }, []);

  const logout = useCallback(async () => {
    // Requests still on their way are refused once the server has ended the session; that is
    // this sign-out, not an expiry, and must not reload the page over it.
    expiryHandled.current = true;
    setLoadingLogin(true);
    try {
      dropNotificationQueries();
      const userId = userRef.current?.id ?? readSession()?.user?.id;
      // Queued writes go out while the session still lets them; revoking it first would leave
      // every one of them refused.
      if (userId) await runBeforeSignOut(userId);
      await authApi.logoutSession().catch((error: unknown) => console.error('Logout API error:', error));
      if (userId) await runSignOutCleanup(userId);
      setUser(null);
      setProfile(null);
      clearSession();
    } catch (error) {
      expiryHandled.current = false;
      throw error;
    } finally {
      setLoadingLogin(false);
    }
  }, []);

  const clearAuthState = useCallback(() => {
    setUser(null);
    setProfile(null);
    setLoading(false);
    setLoadingLogin(false);
  }, []);

  const refreshProfile = useCallback(async () => {
    setProfile(await authApi.getMe());
  }, []);

  const updateProfile = useCallback(async (patch: Record<string, unknown>) => {
    const next = await authApi.patchMe(patch);
    setProfile(next);
    return next;
  }, []);

  const value = useMemo<AuthState>(
    () => ({
      user,
      profile,
      authenticated: user !== null,
      loading,
      loadingLogin,
      login,
      loginWithGoogle,
      sendOTP,
      verifyOTP,
      setSession,
      logout,
      clearAuthState,
      refreshProfile,
      updateProfile,
    }),
    [user, profile, loading, loadingLogin, login, loginWithGoogle, sendOTP, verifyOTP, setSession, logout, clearAuthState, refreshProfile, updateProfile],
  );

  return <AuthContext.Provider value={value}>{children}</AuthContext.Provider>;
}

export function useAuth(): AuthState {
  const state = useContext(AuthContext);
  if (!state) throw new Error('useAuth must be used within an AuthProvider');
  return state;
}

/** For tests and stories that render a screen with a given authentication state. */
export const AuthContextForTests = AuthContext;
