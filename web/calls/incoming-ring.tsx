import { useQueryClient } from '@tanstack/react-query';
import { useEffect, useRef, useState } from 'react';
import { findConversation } from '../chat/conversation-cache';
import { useAtom } from './call-store';
import { useCalls } from './call-context';
import { countdownTexts, secondsLeft } from './ring-countdown';
import { useConversationPeople } from './names';
import { IncomingRingSound } from './ring-sound';

/** The first incoming ring: a modal prompt, or a card while another call is active. */
export function IncomingRing() {
  const { store, controller } = useCalls();
  const client = useQueryClient();
  const rings = useAtom(store.incomingRings);
  const active = useAtom(store.activeCall);
  const ring = rings[0] ?? null;
  const [now, setNow] = useState(() => Date.now());
  const [leaving, setLeaving] = useState(false);
  const [announce, setAnnounce] = useState(false);
  const leavingRef = useRef(false);
  const { nameOf } = useConversationPeople(ring?.conversationId ?? null);

  useEffect(() => {
    if (!ring) return;
    const timer = setInterval(() => setNow(Date.now()), 1000);
    return () => clearInterval(timer);
  }, [ring]);
  const seconds = ring ? secondsLeft(ring.expiresAt, now) : 0;
  useEffect(() => {
    if (ring && seconds === 0) store.dropRing(ring.liveRoomId);
  }, [ring, seconds, store]);
  const busy = ring !== null && active !== null && active.liveRoomId !== ring.liveRoomId;
  useEffect(() => {
    setAnnounce(false);
    if (!busy) return;
    const timer = setTimeout(() => setAnnounce(true), 100);
    return () => clearTimeout(timer);
  }, [busy, ring?.liveRoomId]);

  if (!ring || seconds === 0) return null;
  const conversation = findConversation(client, ring.conversationId);
  const caller = nameOf(ring.fromUserId);
  const conversationName = conversation?.name ?? null;
  const from = conversationName && conversationName !== caller ? `${caller} از «${conversationName}»` : caller;
  const answer = () => controller.answerRing(ring, conversationName);
  const decline = () => void controller.declineRing(ring.liveRoomId);

  if (busy) {
    const leaveAndAnswer = async () => {
      if (leavingRef.current || !active) return;
      leavingRef.current = true;
      setLeaving(true);
      try {
        await controller.leaveCall(active.liveRoomId);
        store.callExitNotice.set(null);
        answer();
      } catch {
        window.alert('خروج از تماس فعلی انجام نشد. دوباره تلاش کنید.');
      } finally {
        leavingRef.current = false;
        setLeaving(false);
      }
    };
    return (
      <div className="call-busy-card">
        <strong>{`${from} تماس گرفته است`}</strong>
        <p>شما در تماس دیگری هستید. جابه‌جا می‌شوید؟</p>
        {announce && (
          <span className="visually-hidden" role="status">
            {`${from} تماس گرفته است. شما در تماس دیگری هستید.`}
          </span>
        )}
        <button type="button" className="btn primary" disabled={leaving} onClick={() => void leaveAndAnswer()}>
          {leaving ? 'در حال خروج…' : 'ترک و پاسخ'}
        </button>
        <button type="button" className="btn" disabled={leaving} onClick={decline}>
          نه
        </button>
      </div>
    );
  }

  const texts = countdownTexts(seconds);
  return (
    <div className="call-ring-backdrop">
      <div className="call-ring" role="alertdialog" aria-modal="true" aria-labelledby="call-ring-title" aria-describedby="call-ring-from">
        <IncomingRingSound conversationId={ring.conversationId} />
        <h2 id="call-ring-title">تماس ورودی</h2>
        <p id="call-ring-from">{from}</p>
        <div className="call-ring-avatar" aria-hidden="true">
          <span className="halo" />
          <span className="halo" style={{ animationDelay: '0.63s' }} />
          <span className="halo" style={{ animationDelay: '1.26s' }} />
          <span className="initial">{caller.slice(0, 1)}</span>
        </div>
        <p aria-hidden="true">{texts.visible}</p>
        <span className="visually-hidden">{texts.spoken}</span>
        <div className="call-ring-actions">
          <button type="button" className="btn danger" onClick={decline}>
            رد تماس
          </button>
          {/* eslint-disable-next-line jsx-a11y/no-autofocus -- the prompt opens on the answer button */}
          <button type="button" className="btn success" autoFocus onClick={answer}>
            پاسخ به تماس
          </button>
        </div>
      </div>
    </div>
  );
}
