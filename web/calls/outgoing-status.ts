import type { CallPhase, RingProgressEntry } from './model';

export type OutgoingStatusKey = 'connecting' | 'ringing' | 'answered' | 'calling' | 'declined' | 'unanswered';

export const OUTGOING_STATUS_TEXTS: Record<OutgoingStatusKey, string> = {
  connecting: 'در حال اتصال…',
  ringing: 'در حال زنگ زدن…',
  answered: 'پاسخ داده شد…',
  calling: 'در حال برقراری تماس…',
  declined: 'تماس رد شد',
  unanswered: 'پاسخی داده نشد',
};

/** The status line of a call's header and mini view, or null when none shows. */
export function outgoingStatus(
  phase: CallPhase['kind'],
  remoteParticipants: number,
  outgoing: boolean,
  entries: readonly RingProgressEntry[],
): OutgoingStatusKey | null {
  if (phase === 'connecting') return 'connecting';
  if (phase !== 'connected' || remoteParticipants > 0 || !outgoing) return null;
  if (entries.some((e) => e.state === 'ringing')) return 'ringing';
  if (entries.some((e) => e.state === 'answered')) return 'answered';
  if (entries.length === 0) return 'calling';
  if (entries.some((e) => e.state === 'declined')) return 'declined';
  return 'unanswered';
}

/** The ringback plays while these keys show. */
export function wantsRingback(key: OutgoingStatusKey | null, outgoing: boolean): boolean {
  return outgoing && (key === 'connecting' || key === 'calling' || key === 'ringing');
}
