import { useAtom } from './call-store';
import { useCalls } from './call-context';
import type { ExitReason } from './model';

const NOTICES: Record<ExitReason, { title: string; body: string; action?: string }> = {
  superseded: {
    title: 'تماس روی دستگاه دیگری ادامه دارد',
    body: 'شما این تماس را روی دستگاه دیگری برداشتید، پس این دستگاه از تماس خارج شد.',
    action: 'برگرداندن تماس به این دستگاه',
  },
  removed: {
    title: 'شما از این تماس حذف شدید',
    body: 'یکی از مدیران مکالمه شما را از تماس خارج کرد. تا پایان همین تماس نمی‌توانید دوباره وارد شوید.',
  },
  ended: { title: 'تماس پایان یافت', body: 'این تماس برای همه پایان یافت.' },
  lost: {
    title: 'ارتباط با تماس قطع شد',
    body: 'اتصال شما به تماس از دست رفت. می‌توانید دوباره وارد شوید.',
    action: 'ورود دوباره به تماس',
  },
};

/** Why the last call ended, shown while no call is active. */
export function ExitNotice() {
  const { store, controller } = useCalls();
  const notice = useAtom(store.callExitNotice);
  const active = useAtom(store.activeCall);
  if (!notice || active) return null;
  const text = NOTICES[notice.reason];
  const { conversationId } = notice;
  return (
    <div className={`call-notice ${notice.reason === 'removed' ? 'destructive' : ''}`} role="alert">
      <strong>{text.title}</strong>
      <p>{text.body}</p>
      <div className="call-notice-actions">
        {text.action && conversationId && (
          <button type="button" className="btn primary" onClick={() => controller.rejoin(conversationId, notice.conversationName)}>
            {text.action}
          </button>
        )}
        <button type="button" className="btn" onClick={() => store.callExitNotice.set(null)}>
          باشه
        </button>
      </div>
    </div>
  );
}
