import { useEffect, useRef, useState } from 'react';
import { EmojiText } from '../../core/emoji';
import type { ActionType, DisplayModel } from '../ipc/notification-model';
import { persianNumber } from '../../core/format/persian-number';

export const TOAST_LIFETIME_MS = 7000;
export const FADE_MS = 1750;


function titleOf(model: DisplayModel): string {
  return 'senderName' in model.preview ? model.preview.senderName : model.organizationName;
}

function Avatar({ model }: { model: DisplayModel }) {
  const preview = model.preview;
  const person = preview.level !== 'organization-only';
  const url = 'avatarUrl' in preview ? preview.avatarUrl : undefined;
  const name = titleOf(model);
  return (
    <span className={`toast-avatar ${person ? 'person' : 'organization'}`} aria-hidden>
      {url ? <img src={url} alt="" /> : Array.from(name)[0]}
    </span>
  );
}

/** One ordinary toast: closes itself after its lifetime unless the pointer or focus is inside. */
export function ToastCard({
  model,
  onAction,
  onClose,
}: {
  model: DisplayModel;
  onAction(type: ActionType): void;
  onClose(): void;
}) {
  const [remaining, setRemaining] = useState(TOAST_LIFETIME_MS);
  const [paused, setPaused] = useState(false);
  const started = useRef(Date.now());
  const left = useRef(TOAST_LIFETIME_MS);

  useEffect(() => {
    if (paused) return;
    started.current = Date.now();
    const tick = setInterval(() => {
      const now = left.current - (Date.now() - started.current);
      setRemaining(now);
      if (now <= 0) {
        clearInterval(tick);
        onClose();
      }
    }, 100);
    return () => {
      left.current -= Date.now() - started.current;
      clearInterval(tick);
    };
  }, [paused, onClose]);

  const opens = model.actions.some((action) => action.type === 'open-target');
  // The workspace window asks for the text and sends it.
  const replies = model.actions.some((action) => action.type === 'reply');
  const showCount = model.kind === 'overflow' || model.count > 1;
  const opacity = remaining < FADE_MS ? Math.max(0, remaining / FADE_MS) : 1;
  return (
    <article
      className="toast"
      style={{ opacity }}
      onMouseEnter={() => setPaused(true)}
      onMouseLeave={() => setPaused(false)}
      onFocus={() => setPaused(true)}
      onBlur={() => setPaused(false)}
      onClick={() => opens && onAction('open-target')}
    >
      <Avatar model={model} />
      <div className="toast-body">
        <strong>{titleOf(model)}</strong>
        {model.preview.level === 'sender-and-preview' && (
          <p className="toast-excerpt">
            <EmojiText text={model.preview.excerpt} />
          </p>
        )}
        {showCount && <p>{`${persianNumber(model.count)} اعلان جدید`}</p>}
      </div>
      {replies && (
        <button
          type="button"
          className="toast-reply"
          onClick={(event) => {
            event.stopPropagation();
            onAction('reply');
          }}
        >
          پاسخ
        </button>
      )}
      <button
        type="button"
        className="toast-close"
        onClick={(event) => {
          event.stopPropagation();
          onClose();
        }}
      >
        بستن
      </button>
      <span className="toast-countdown" style={{ width: `${(Math.max(0, remaining) / TOAST_LIFETIME_MS) * 100}%` }} />
    </article>
  );
}

/** The incoming-call toast with its seconds left. */
export function RingCard({ model, onAction, onClose }: { model: DisplayModel; onAction(type: ActionType): void; onClose(): void }) {
  const expiry = model.expiresAt ? Date.parse(model.expiresAt) : null;
  const secondsLeft = () => (expiry === null ? null : Math.max(0, Math.ceil((expiry - Date.now()) / 1000)));
  const [seconds, setSeconds] = useState(secondsLeft);
  useEffect(() => {
    if (expiry === null) return;
    const tick = setInterval(() => {
      const next = secondsLeft();
      setSeconds(next);
      if (next === 0) {
        clearInterval(tick);
        onClose();
      }
    }, 1000);
    return () => clearInterval(tick);
  });
  const name = titleOf(model);
  const has = (type: ActionType) => model.actions.some((action) => action.type === type);
  return (
    <article className="toast ring" aria-label={`تماس ورودی — ${name}`}>
      <span>تماس ورودی</span>
      <strong>{name}</strong>
      {seconds !== null && <span>{`${persianNumber(seconds)} ثانیه باقیمانده`}</span>}
      {has('decline-ring') && (
        <button type="button" onClick={() => onAction('decline-ring')}>
          رد تماس
        </button>
      )}
      {has('answer-ring') && (
        <button type="button" onClick={() => onAction('answer-ring')}>
          پاسخ به تماس
        </button>
      )}
      <button type="button" onClick={onClose}>
        بستن
      </button>
    </article>
  );
}
