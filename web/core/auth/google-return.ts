import { useEffect, useRef } from 'react';
import { useNavigate, useSearchParams } from 'react-router-dom';
import { toast } from 'sonner';
import { apiErrorMessage } from '../api/api-error';
import { googleCallback } from '../session/auth-api';
import { useAuth } from '../session/auth-provider';

const RETURN_PARAMS = ['code', 'state', 'error', 'error_description'] as const;

/** Finishes a sign-in that comes back from Google; each distinct return is handled once. */
export function useGoogleReturn(): void {
  const [params, setParams] = useSearchParams();
  const navigate = useNavigate();
  const { setSession } = useAuth();
  const handled = useRef(new Set<string>());
  const code = params.get('code');
  const state = params.get('state');
  const error = params.get('error');
  const description = params.get('error_description');

  useEffect(() => {
    if (!code && !error) return;
    const key = JSON.stringify([code, state, error, description]);
    if (handled.current.has(key)) return;
    handled.current.add(key);
    const dropParams = () =>
      setParams(
        (current) => {
          const next = new URLSearchParams(current);
          for (const name of RETURN_PARAMS) next.delete(name);
          return next;
        },
        { replace: true },
      );
    if (error) {
      toast.error(description || 'خطا در ورود با گوگل. لطفاً دوباره تلاش کنید.');
      return dropParams();
    }
    if (!state) {
      toast.error('پاسخ ورود با گوگل ناقص بود. لطفاً دوباره تلاش کنید.');
      return dropParams();
    }
    googleCallback({ code: code!, state })
      .then(setSession)
      .then(() => {
        toast.success('ورود با موفقیت انجام شد');
        navigate('/panel', { replace: true });
      })
      .catch((failure: unknown) => {
        toast.error(apiErrorMessage(failure));
        dropParams();
      });
  }, [code, state, error, description, navigate, setParams, setSession]);
}
