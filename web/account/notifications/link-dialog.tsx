import * as Dialog from '@radix-ui/react-dialog';
import { useMutation, useQuery } from '@tanstack/react-query';
import { Check, Copy, ExternalLink } from 'lucide-react';
import { QRCodeSVG } from 'qrcode.react';
import { useEffect, useState } from 'react';
import { openExternal } from '../../core/shell/external-links';
import { createNotificationMessengerLinkToken, type Messenger, type MessengerLink } from './api';
import { messengersQuery } from './preference-queries';
import { operationErrorText } from '../../core/api/operation-error';
import { toast } from 'sonner';

/** How often the list is asked whether the bot has seen the code. */
export const LINK_POLL_MS = 3000;
/** A code is given up after this long; the server's code lives as long. */
export const LINK_GIVE_UP_MS = 10 * 60 * 1000;
export const COPIED_MARK_MS = 2000;

/** The code part of a deep link: what follows `start=`. */
export function startCodeOf(deepLink: string): string {
  return new URL(deepLink).searchParams.get('start') ?? '';
}

/**
 * How often to ask again whether the bot has seen the code: every 3 s while a code is shown, and
 * not at all once the messenger is linked (enabled or not) or the code was given up.
 */
export function linkPollInterval(item: MessengerLink | undefined, hasCode: boolean, expired: boolean): number | false {
  return hasCode && !expired && !item?.linked ? LINK_POLL_MS : false;
}

/**
 * The link dialog: asks for a code, shows it as a QR code and a link, and watches the list until
 * the messenger is linked, the dialog closes or the code is given up.
 */
export default function LinkDialog({ messenger, label, onClose }: { messenger: Messenger; label: string; onClose: () => void }) {
  const token = useMutation({
    mutationFn: () => createNotificationMessengerLinkToken(messenger),
    meta: { errorToast: true },
    onError: (error) => {
      // A refused request (the messenger switched off, too many codes) says why; the dialog has nothing to show.
      const text = operationErrorText(error, { fallback: 'خطا در دریافت کد اتصال' });
      if (text) toast.error(text);
      onClose();
    },
  });
  const [expired, setExpired] = useState(false);
  const [copied, setCopied] = useState(false);
  const deepLink = token.data?.deepLink ?? null;

  const ask = token.mutate;
  useEffect(() => ask(), [ask]);
  useEffect(() => {
    if (!deepLink) return;
    setExpired(false);
    const timer = window.setTimeout(() => setExpired(true), LINK_GIVE_UP_MS);
    return () => window.clearTimeout(timer);
  }, [deepLink]);
  useEffect(() => {
    if (!copied) return;
    const timer = window.setTimeout(() => setCopied(false), COPIED_MARK_MS);
    return () => window.clearTimeout(timer);
  }, [copied]);

  const list = useQuery({
    ...messengersQuery(),
    refetchInterval: (query) =>
      linkPollInterval(query.state.data?.items.find((entry) => entry.messenger === messenger), deepLink !== null, expired),
  });
  const linked = deepLink !== null && list.data?.items.some((item) => item.messenger === messenger && item.linked) === true;

  const copy = () => {
    if (!deepLink) return;
    navigator.clipboard.writeText(deepLink).then(
      () => setCopied(true),
      (error: unknown) => console.error('Copy link error:', error),
    );
  };

  return (
    <Dialog.Root open onOpenChange={(open) => !open && onClose()}>
      <Dialog.Portal>
        <Dialog.Overlay className="dialog-overlay" />
        <Dialog.Content className="dialog-content link-dialog" dir="rtl">
          <Dialog.Title>{`اتصال ${label}`}</Dialog.Title>
          <Dialog.Description className="muted">
            کد را با گوشی اسکن کنید یا روی «باز کردن» بزنید. سپس دکمه Start را در ربات بزنید.
          </Dialog.Description>
          {linked ? (
            <div className="link-done" role="status">
              <Check aria-hidden="true" size={40} />
              <p>اتصال برقرار شد.</p>
              <button type="button" className="btn btn-primary" onClick={onClose}>
                بستن
              </button>
            </div>
          ) : !deepLink ? (
            <div className="spinner" role="status" aria-label="در حال آماده کردن کد" />
          ) : expired ? (
            <div className="link-done" role="status">
              <p>این کد دیگر معتبر نیست.</p>
              <button type="button" className="btn btn-primary" onClick={() => token.mutate()}>
                دریافت کد تازه
              </button>
            </div>
          ) : (
            <div className="link-code">
              <QRCodeSVG value={deepLink} size={168} level="M" role="img" aria-label={`کد اتصال ${label}`} />
              <p className="muted" role="status">
                در انتظار اتصال…
              </p>
              <div className="link-actions">
                <a
                  className="btn"
                  href={deepLink}
                  target="_blank"
                  rel="noopener noreferrer"
                  onClick={(event) => {
                    event.preventDefault();
                    openExternal(deepLink);
                  }}
                >
                  <ExternalLink aria-hidden="true" size={16} />
                  {`باز کردن ${label}`}
                </a>
                <button type="button" className="btn" onClick={copy}>
                  {copied ? <Check aria-hidden="true" size={16} /> : <Copy aria-hidden="true" size={16} />}
                  {copied ? 'کپی شد' : 'کپی لینک'}
                </button>
              </div>
              <code className="link-start" dir="ltr">
                {startCodeOf(deepLink)}
              </code>
            </div>
          )}
        </Dialog.Content>
      </Dialog.Portal>
    </Dialog.Root>
  );
}
