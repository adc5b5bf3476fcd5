
import { persianNumber } from '../core/format/persian-number';
export function secondsLeft(expiresAt: string, now: number): number {
  const end = Date.parse(expiresAt);
  if (!Number.isFinite(end)) return 0;
  return Math.max(0, Math.ceil((end - now) / 1000));
}

export function countdownTexts(seconds: number): { visible: string; spoken: string } {
  if (seconds <= 0) return { visible: 'زنگ پایان یافت', spoken: 'زنگ پایان یافت' };
  const rounded = Math.ceil(seconds / 15) * 15;
  return {
    visible: `${persianNumber(seconds)} ثانیه تا پایان زنگ`,
    spoken: `کمتر از ${persianNumber(rounded)} ثانیه تا پایان زنگ`,
  };
}

/** Whether a ring may sound: do-not-disturb and a muted conversation silence it. */
export function ringAudible(
  settings: { dndEnabled: boolean; dndUntil: string | null } | undefined,
  membership: { mutedUntil?: string | null; notificationLevel?: string } | undefined,
  now: number,
): boolean {
  if (settings?.dndEnabled) {
    const until = settings.dndUntil ? Date.parse(settings.dndUntil) : NaN;
    if (!settings.dndUntil || !Number.isFinite(until) || until > now) return false;
  }
  if (!membership) return true;
  if (membership.mutedUntil) {
    const until = Date.parse(membership.mutedUntil);
    if (!Number.isFinite(until) || until > now) return false;
  }
  return membership.notificationLevel === undefined || membership.notificationLevel === 'all';
}
