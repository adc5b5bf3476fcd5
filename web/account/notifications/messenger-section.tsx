import { useMutation, useQuery, useQueryClient } from '@tanstack/react-query';
import { lazy, Suspense, useRef, useState } from 'react';
import { toast } from 'sonner';
import { operationErrorText } from '../../core/api/operation-error';
import { LoadFailure, Switch } from '../../core/lists';
import { useAuth } from '../../core/session/auth-provider';
import { deleteNotificationMessengerLink, MESSENGERS, updateNotificationMessengerLink, type Messenger, type MessengerLink } from './api';
import { messengersKey, messengersQuery } from './preference-queries';

const LinkDialog = lazy(() => import('./link-dialog'));

export const MESSENGER_TEXTS: Record<Messenger, { label: string; description: string }> = {
  bale: { label: 'بله', description: 'دریافت اعلان‌های پشتیبانی‌شده در پیام‌رسان بله' },
  telegram: { label: 'تلگرام', description: 'دریافت اعلان‌های پشتیبانی‌شده در تلگرام' },
};

const isKnown = (messenger: string): messenger is Messenger => (MESSENGERS as readonly string[]).includes(messenger);

function MessengerCard({ link, onLink }: { link: MessengerLink & { messenger: Messenger }; onLink: () => void }) {
  const client = useQueryClient();
  const { label, description } = MESSENGER_TEXTS[link.messenger];
  // A change refreshes the list only for the account that made it (a switch of account may come between).
  const account = useRef<string | null>(null);
  account.current = useAuth().user?.id ?? null;
  const startedBy = () => account.current;
  const refresh = (_data: unknown, _error: unknown, _variables: unknown, startedFor: string | null | undefined) => {
    if (startedFor === account.current) void client.invalidateQueries({ queryKey: messengersKey });
  };
  const toggle = useMutation({
    mutationFn: (isEnabled: boolean) => updateNotificationMessengerLink(link.messenger, isEnabled),
    meta: { errorToast: true },
    onMutate: startedBy,
    onError: (error) => {
      const text = operationErrorText(error, { fallback: 'خطا در به‌روزرسانی', byCode: { NOT_FOUND: 'این اتصال دیگر برقرار نیست' } });
      if (text) toast.error(text);
    },
    onSettled: refresh,
  });
  const disconnect = useMutation({
    mutationFn: () => deleteNotificationMessengerLink(link.messenger),
    meta: { errorToast: true },
    onMutate: startedBy,
    onSuccess: () => toast.success(`اتصال ${label} قطع شد`),
    onError: (error) => {
      const text = operationErrorText(error, { fallback: 'خطا در قطع اتصال' });
      if (text) toast.error(text);
    },
    onSettled: refresh,
  });
  const busy = toggle.isPending || disconnect.isPending;

  return (
    <section className="messenger-card" aria-label={label}>
      <div className="messenger-card-head">
        <div>
          <h3>{label}</h3>
          <p className="muted">{description}</p>
        </div>
        {link.linked && <span className={link.isEnabled ? 'badge badge-ok' : 'badge'}>{link.isEnabled ? 'متصل' : 'غیرفعال'}</span>}
      </div>
      {!link.configured ? (
        <p className="muted">این پیام‌رسان هنوز در سرور پیکربندی نشده است.</p>
      ) : !link.linked ? (
        <button type="button" className="btn btn-primary" onClick={onLink}>
          اتصال
        </button>
      ) : (
        <div className="messenger-card-linked">
          <span>
            شناسه گفتگو: <code dir="ltr">{link.chatId}</code>
          </span>
          <Switch checked={link.isEnabled} label={`فعال‌سازی ${label}`} disabled={busy} onCheckedChange={(value) => toggle.mutate(value)} />
          <button type="button" className="btn" disabled={busy} onClick={() => disconnect.mutate()}>
            قطع اتصال
          </button>
        </div>
      )}
    </section>
  );
}

/** "حساب‌های پیام‌رسان": one card per messenger the server reports. */
export function MessengerSection() {
  const links = useQuery(messengersQuery());
  const [linking, setLinking] = useState<Messenger | null>(null);
  const items = (links.data?.items ?? []).filter((item): item is MessengerLink & { messenger: Messenger } => isKnown(item.messenger));
  const ordered = MESSENGERS.flatMap((messenger) => items.filter((item) => item.messenger === messenger));
  return (
    <section className="account-section" aria-labelledby="messengers-heading">
      <h2 id="messengers-heading">حساب‌های پیام‌رسان</h2>
      {links.isError && <LoadFailure error={links.error} onRetry={() => void links.refetch()} />}
      <div className="messenger-cards">
        {ordered.map((link) => (
          <MessengerCard key={link.messenger} link={link} onLink={() => setLinking(link.messenger)} />
        ))}
      </div>
      {linking && (
        <Suspense fallback={null}>
          <LinkDialog messenger={linking} label={MESSENGER_TEXTS[linking].label} onClose={() => setLinking(null)} />
        </Suspense>
      )}
    </section>
  );
}
