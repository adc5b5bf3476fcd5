import { useEffect, useRef } from 'react';
import { persianNumber } from '../core/format/persian-number';

/** The raise time of a `hand` attribute, or null when the hand is down. */
export function handRaisedAt(value: string | undefined): number | null {
  if (value === undefined || value === '') return null;
  const at = Number(value);
  return Number.isFinite(at) ? at : null;
}

/** Participants ordered by raise time, earliest first; the rest keep their order after them. */
export function orderByHand<T>(items: readonly T[], raisedAt: (item: T) => number | null): T[] {
  const raised = items.filter((item) => raisedAt(item) !== null).sort((a, b) => raisedAt(a)! - raisedAt(b)!);
  return [...raised, ...items.filter((item) => raisedAt(item) === null)];
}

/**
 * The announcement for a change of the raised set: only identities new since the previous set,
 * never the local one, and nothing on the first observation.
 */
export function handAnnouncement(
  previous: ReadonlySet<string> | null,
  current: ReadonlySet<string>,
  localIdentity: string,
  nameOf: (identity: string) => string,
): string | null {
  if (previous === null) return null;
  const fresh = [...current].filter((identity) => !previous.has(identity) && identity !== localIdentity);
  if (fresh.length === 0) return null;
  if (fresh.length === 1) return `${nameOf(fresh[0]!)} دست بلند کرد`;
  return `${persianNumber(fresh.length)} نفر دست بلند کردند`;
}

/**
 * Lowers the own raised hand when the microphone comes on (published or unmuted). Only that
 * change does it: raising a hand while the microphone is already on keeps the hand up.
 */
export function useLowerHandWhenMicrophoneOpens(microphoneOn: boolean, handRaised: boolean, lower: () => void): void {
  const wasOn = useRef(microphoneOn);
  const latest = useRef({ handRaised, lower });
  latest.current = { handRaised, lower };
  useEffect(() => {
    const opened = microphoneOn && !wasOn.current;
    wasOn.current = microphoneOn;
    if (opened && latest.current.handRaised) latest.current.lower();
  }, [microphoneOn]);
}
