import { readJson, removeItem, writeJson } from '../config/local-store';
import { OTP_STATE_KEY } from '../config/storage-keys';

export interface OtpState {
  phone: string;
  expiresAt: string;
}

/** The last code sent, while it is still valid: its phone and the whole seconds it has left. */
export function readOtpState(now = Date.now()): { phone: string; secondsLeft: number; expiresAt: string } | null {
  const stored = readJson(OTP_STATE_KEY);
  if (stored === undefined) {
    removeItem(OTP_STATE_KEY);
    return null;
  }
  const state = stored as Partial<OtpState> | null;
  const expiry = typeof state?.expiresAt === 'string' ? Date.parse(state.expiresAt) : NaN;
  if (typeof state?.phone !== 'string' || Number.isNaN(expiry)) {
    if (stored !== undefined) console.error('Failed to parse OTP state:', stored);
    removeItem(OTP_STATE_KEY);
    return null;
  }
  const secondsLeft = Math.floor((expiry - now) / 1000);
  if (secondsLeft <= 0) {
    removeItem(OTP_STATE_KEY);
    return null;
  }
  return { phone: state.phone, secondsLeft, expiresAt: state.expiresAt! };
}

export function storeOtpState(state: OtpState): void {
  writeJson(OTP_STATE_KEY, state);
}

export function clearOtpState(): void {
  removeItem(OTP_STATE_KEY);
}
