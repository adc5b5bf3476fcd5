import { EmojiText } from '../../core/emoji';
import { useEffect, useState, useSyncExternalStore } from 'react';
import type { BrowserBinding } from './browser-binding';
import type { BrowserPresenter, Card } from './browser-presenter';
import './notification-cards.css';
import { persianNumber } from '../../core/format/persian-number';

const noCards: readonly Card[] = [];

function secondsLeft(expiresAt: string | undefined, now: number): number | null {
  if (!expiresAt) return null;
  return Math.max(0, Math.ceil((Date.parse(expiresAt) - now) / 1000));
}

function CardView({ card, binding }: { card: Card; binding: BrowserBinding }) {
  const { model } = card;
  const [now, setNow] = useState(Date.now);
  const ring = model.kind === 'ring';
  useEffect(() => {
    if (!ring) return;
    const timer = setInterval(() => setNow(Date.now()), 1000);
    return () => clearInterval(timer);
  }, [ring]);
  const preview = model.preview;
  const title = preview.level === 'organization-only' ? preview.organizationName : preview.senderName;
  const has = (type: string) => model.actions.some((action) => action.type === type);
  const seconds = ring ? secondsLeft(model.expiresAt, now) : null;
  const handle = { id: card.id };
  const open = () => (has('open-target') ? void binding.perform(handle, 'open-target') : undefined);
  return (
    <article className={`notification-card ${ring ? 'ring' : ''}`} aria-label={ring ? `تماس ورودی — ${title}` : title}>
      <button type="button" className="notification-card-body" onClick={open} disabled={!has('open-target')}>
        <span className="notification-card-avatar" aria-hidden>
          {title.slice(0, 1)}
        </span>
        <span>
          {ring && <span className="notification-card-label">تماس ورودی</span>}
          <strong>{title}</strong>
          {preview.level === 'sender-and-preview' && (
            <span className="notification-card-excerpt">
              <EmojiText text={preview.excerpt} size={16} />
            </span>
          )}
          {!ring && (model.kind === 'overflow' || model.count > 1) && <span>{`${persianNumber(model.count)} اعلان جدید`}</span>}
          {seconds !== null && <span>{`${persianNumber(seconds)} ثانیه باقیمانده`}</span>}
        </span>
      </button>
      {ring && has('decline-ring') && (
        <button type="button" className="btn" onClick={() => void binding.perform(handle, 'decline-ring')}>
          رد تماس
        </button>
      )}
      {ring && has('answer-ring') && (
        <button type="button" className="btn primary" onClick={() => void binding.perform(handle, 'answer-ring')}>
          پاسخ به تماس
        </button>
      )}
      <button type="button" className="notification-card-close" aria-label="بستن" onClick={() => void binding.dismiss(handle)}>
        ×
      </button>
    </article>
  );
}

function useCards(presenter: BrowserPresenter | null): readonly Card[] {
  return useSyncExternalStore(
    (listener) => presenter?.subscribe(listener) ?? (() => {}),
    () => presenter?.cards() ?? noCards,
  );
}

/** The owner tab's in-page notification cards, in the bottom end corner. */
export function NotificationCards({ binding }: { binding: BrowserBinding }) {
  const [presenter, setPresenter] = useState<BrowserPresenter | null>(binding.presenter);
  useEffect(() => binding.onPresenter(setPresenter), [binding]);
  const cards = useCards(presenter);
  if (cards.length === 0) return null;
  const ordinary = cards.filter((card) => card.model.kind !== 'ring');
  return (
    <section className="notification-cards" aria-label="اعلان‌ها">
      {ordinary.length >= 2 && (
        <button
          type="button"
          className="notification-cards-hide"
          onClick={() => ordinary.forEach((card) => void binding.dismiss({ id: card.id }))}
        >
          پنهان کردن همه اعلان‌ها
        </button>
      )}
      {cards.map((card) => (
        <CardView key={card.id} card={card} binding={binding} />
      ))}
    </section>
  );
}
