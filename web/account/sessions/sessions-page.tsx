import { useMutation, useQuery, useQueryClient } from '@tanstack/react-query';
import { Globe, Laptop, LogOut, Smartphone, Tablet } from 'lucide-react';
import { useState } from 'react';
import { toast } from 'sonner';
import { operationErrorText } from '../../core/api/operation-error';
import { ConfirmDialog } from '../../core/auth/confirm-dialog';
import { LoadFailure } from '../../core/lists';
import { relativeTime } from '../../core/notification-center/alert-time';
import { endOtherSessions, endSession, sessionsKey, sessionsQuery, type AccountSession } from './api';
import { deviceKind, isUnknownDevice, orderedSessions, sessionTitle, type DeviceKind } from './session-texts';
import '../account-pages.css';

const ICONS: Record<DeviceKind, typeof Globe> = { desktop: Laptop, web: Globe, mobile: Smartphone, tablet: Tablet, unknown: Globe };

function detailLine(session: AccountSession, now: Date): string {
  const parts = [session.browser, session.os].filter((part): part is string => Boolean(part));
  if (session.isCurrent) return parts.join(' · ');
  const seen = session.lastActiveAt ?? session.createdAt;
  parts.push(seen ? `آخرین بازدید ${relativeTime(new Date(seen), now)}` : 'آخرین بازدید نامشخص');
  return parts.join(' · ');
}

function SessionRow({ session, onEnd }: { session: AccountSession; onEnd: () => void }) {
  const Icon = ICONS[deviceKind(session)];
  const title = sessionTitle(session);
  return (
    <li className="session-row">
      <Icon aria-hidden="true" size={22} />
      <div>
        <div className={isUnknownDevice(session) ? 'session-title unknown' : 'session-title'}>{title}</div>
        <div className="muted">
          {session.isCurrent && (
            <>
              <span className="current-dot" aria-hidden="true" />
              نشست فعلی{detailLine(session, new Date()) && ' · '}
            </>
          )}
          {detailLine(session, new Date())}
        </div>
      </div>
      {!session.isCurrent && (
        <button type="button" className="btn session-end" aria-label={`پایان نشست ${title}`} onClick={onEnd}>
          پایان نشست
        </button>
      )}
    </li>
  );
}

export function SessionsPage() {
  const client = useQueryClient();
  const sessions = useQuery(sessionsQuery());
  const [ending, setEnding] = useState<AccountSession | null>(null);
  const [endingOthers, setEndingOthers] = useState<number | null>(null);
  const refetch = () => client.invalidateQueries({ queryKey: sessionsKey });

  const endOne = useMutation({
    mutationFn: (id: string) => endSession(id),
    meta: { errorToast: true },
    onSuccess: () => {
      toast.success('نشست با موفقیت غیرفعال شد');
      setEnding(null);
      void refetch();
    },
    onError: (error) => {
      const text = operationErrorText(error, { fallback: 'خطا در غیرفعال کردن نشست', byCode: { UNPROCESSABLE: 'برای پایان دادن به نشست فعلی، از سیستم خارج شوید' } });
      if (text) toast.error(text);
    },
  });
  const endOthers = useMutation({
    mutationFn: (_count: number) => endOtherSessions(),
    meta: { errorToast: true },
    onSuccess: (_answer, count) => {
      toast.success(`از ${count} دستگاه خارج شدید`);
      setEndingOthers(null);
      void refetch();
    },
    onError: (error) => {
      const text = operationErrorText(error, { fallback: 'خطا در خروج از سایر دستگاه‌ها' });
      if (text) toast.error(text);
    },
  });

  const list = sessions.data ? orderedSessions(sessions.data.items) : [];
  const others = list.filter((s) => !s.isCurrent).length;

  return (
    <div className="account-page">
      <section className="account-section" aria-labelledby="sessions-heading">
        <div className="section-head">
          <h2 id="sessions-heading">دستگاه‌های وارد‌شده</h2>
          {sessions.isSuccess && others > 0 && (
            <button type="button" className="btn" onClick={() => setEndingOthers(others)}>
              <LogOut aria-hidden="true" size={16} />
              خروج از سایر دستگاه‌ها
            </button>
          )}
        </div>
        {sessions.isPending ? (
          <div aria-busy="true" aria-label="در حال بارگذاری">
            {[0, 1, 2].map((row) => (
              <div key={row} className="skeleton-row">
                <div className="skeleton" style={{ width: '2rem' }} />
                <div className="skeleton" style={{ flex: 1 }} />
              </div>
            ))}
          </div>
        ) : sessions.isError ? (
          <LoadFailure error={sessions.error} onRetry={() => void sessions.refetch()} />
        ) : list.length === 0 ? (
          <div className="empty-state">
            <strong>نشست فعالی وجود ندارد</strong>
            <p>در حال حاضر هیچ نشست فعالی برای این حساب کاربری وجود ندارد.</p>
          </div>
        ) : (
          <ul className="plain-list" aria-label="نشست‌ها">
            {list.map((session) => (
              <SessionRow key={session.id} session={session} onEnd={() => setEnding(session)} />
            ))}
          </ul>
        )}
      </section>

      {ending && (
        <ConfirmDialog
          title="غیرفعال کردن نشست"
          confirmLabel="غیرفعال کردن"
          busy={endOne.isPending}
          onConfirm={() => endOne.mutate(ending.id)}
          onCancel={() => setEnding(null)}
        >
          <p>آیا مطمئن هستید که می‌خواهید این نشست را غیرفعال کنید؟ پس از غیرفعال شدن، این دستگاه دیگر قادر به دسترسی به حساب کاربری شما نخواهد بود.</p>
          <div className="account-section">
            <strong>{sessionTitle(ending)}</strong>
            <span className="muted">{[ending.ipAddress ?? 'نامشخص', ending.browser, ending.os].filter(Boolean).join(' · ')}</span>
          </div>
        </ConfirmDialog>
      )}
      {endingOthers !== null && (
        <ConfirmDialog
          title="خروج از سایر دستگاه‌ها"
          confirmLabel="خروج از سایر دستگاه‌ها"
          busy={endOthers.isPending}
          onConfirm={() => endOthers.mutate(endingOthers)}
          onCancel={() => setEndingOthers(null)}
        >
          <p>{`آیا از خروج از ${endingOthers} دستگاه دیگر مطمئن هستید؟ این دستگاه‌ها دیگر قادر به دسترسی به حساب کاربری شما نخواهند بود.`}</p>
        </ConfirmDialog>
      )}
    </div>
  );
}

export const Component = SessionsPage;
