import { useEffect, useState, useSyncExternalStore } from 'react';
import { toast } from 'sonner';
import { Switch } from '../../core/lists';
import { MAX_BACKGROUND_ORGANIZATIONS, type DesktopSettings } from '../../notifications/engine/desktop-settings';
import { desktopNotificationView, openAlertList } from '../../notifications/main-window/desktop-notification-bridge';
import { sendIpc } from '../../notifications/ipc/channels';
import { persianNumber } from '../../core/format/persian-number';


const BADGES: Record<string, { text: string; tone: string }> = {
  connected: { text: 'متصل', tone: 'badge badge-ok' },
  connecting: { text: 'در حال تلاش دوباره', tone: 'badge badge-warn' },
  'login-required': { text: 'ورود منقضی شده', tone: 'badge badge-danger' },
};

/** The background switches' wanted set after ticking or unticking one organization. */
export function nextBackgroundSet(current: readonly string[], organizationId: string, on: boolean): string[] {
  const without = current.filter((id) => id !== organizationId);
  return on ? [...without, organizationId] : without;
}

/**
 * This device's notification settings and its background organizations. The list comes from the
 * host's profiles until the background window reports its connections.
 */
export default function DesktopTab() {
  const view = desktopNotificationView;
  const state = useSyncExternalStore(
    (listener) => view.subscribe(listener),
    () => view.state,
  );
  const [settings, setSettings] = useState<DesktopSettings>(() => view.settings.read());
  const [applying, setApplying] = useState(false);
  useEffect(() => {
    view.hydrate().catch((error: unknown) => console.error('Failed to load desktop notification profiles', error));
  }, [view]);

  const enabled = state.profiles.filter((p) => p.backgroundEnabled).map((p) => p.organizationId);
  const atLimit = enabled.length >= MAX_BACKGROUND_ORGANIZATIONS;

  const setBackground = async (organizationId: string, on: boolean) => {
    setApplying(true);
    try {
      await view.setBackgroundOrganizations(nextBackgroundSet(enabled, organizationId, on));
    } catch (error) {
      console.error('Apply background organizations error:', error);
      toast.error('تغییر سازمان‌های پس‌زمینه ممکن نشد.');
    } finally {
      setApplying(false);
    }
  };
  const reconnect = (organizationId: string) => {
    sendIpc('mainToService', { version: 1, type: 'reconnect-organization', organizationId }).catch((error: unknown) =>
      console.error('Failed to reconcile the desktop Notification Service', error),
    );
  };
  // The background window reads these settings at each decision, so a change holds from the next notification.
  const update = (change: (store: typeof view.settings) => DesktopSettings) => setSettings(change(view.settings));

  return (
    <>
      <section className="account-section" aria-labelledby="device-heading">
        <h2 id="device-heading">اعلان‌های این دستگاه</h2>
        <div className="check-row">
          <Switch
            checked={settings.desktopDnd.enabled}
            label="مزاحم نشوید دسکتاپ"
            onCheckedChange={(on) => update((store) => store.setDesktopDnd({ enabled: on, until: null }))}
          />
          <div>
            <div>مزاحم نشوید دسکتاپ</div>
            <div className="field-hint">نمایش همه اعلان‌های دسکتاپ روی این دستگاه را تا زمان فعال‌کردن دوباره متوقف می‌کند.</div>
          </div>
        </div>
        <div className="check-row">
          <Switch checked={settings.soundEnabled} label="صدای اعلان" onCheckedChange={(on) => update((store) => store.setSoundEnabled(on))} />
          <div>
            <div>صدای اعلان</div>
            <div className="field-hint">همراه با نمایش هر اعلان دسکتاپ، صدای کوتاه و آرامی پخش می‌شود.</div>
          </div>
        </div>
      </section>

      <section className="account-section" aria-labelledby="background-heading">
        <div className="section-head">
          <h2 id="background-heading">سازمان‌های فعال در پس‌زمینه</h2>
          <span className="badge">{`${persianNumber(enabled.length)} از ${persianNumber(state.profiles.length)} فعال`}</span>
        </div>
        <p className="muted">هنگام بسته‌بودن پنجره اصلی، اعلان این سازمان‌ها همچنان دریافت می‌شود.</p>
        <ul className="plain-list">
          {state.profiles.map((profile) => (
            <li key={profile.organizationId} className="session-row">
              <label className="check-row">
                <input
                  type="checkbox"
                  checked={profile.backgroundEnabled}
                  disabled={applying || (!profile.backgroundEnabled && atLimit)}
                  aria-label={`اعلان پس‌زمینه برای ${profile.title}`}
                  onChange={(event) => void setBackground(profile.organizationId, event.target.checked)}
                />
                <span>{profile.title}</span>
              </label>
              <span className={profile.backgroundEnabled ? 'badge badge-ok' : 'badge'}>{profile.backgroundEnabled ? 'فعال' : 'غیرفعال'}</span>
            </li>
          ))}
        </ul>
        <p className="field-hint">برای حفظ عملکرد دستگاه، حداکثر ۲۰ سازمان می‌توانند هم‌زمان در پس‌زمینه فعال باشند.</p>
      </section>

      <section className="account-section" aria-labelledby="connections-heading">
        <h2 id="connections-heading">وضعیت اتصال سازمان‌ها</h2>
        <p className="muted">فقط وضعیت اتصال و شمارش خوانده‌نشده نمایش داده می‌شود؛ اطلاعات ورود در این صفحه قابل مشاهده نیست.</p>
        <ul className="plain-list" aria-label="وضعیت اتصال سازمان‌ها">
          {state.profiles.map((profile) => {
            const connection = state.connections.find((c) => c.organizationId === profile.organizationId);
            const kind = connection?.loginRequired ? 'login-required' : (connection?.connection ?? 'disconnected');
            const badge = BADGES[kind] ?? { text: 'قطع', tone: 'badge' };
            return (
              <li key={profile.organizationId} className="session-row">
                <button type="button" className="btn-link connection-open" onClick={() => void openAlertList(profile.organizationId)}>
                  <span className="session-title">{profile.title}</span>
                  <span className="muted">{`${profile.connectionLabel} · ${persianNumber(connection?.unread.messages ?? 0)} پیام در ${persianNumber(connection?.unread.conversations ?? 0)} گفتگو`}</span>
                </button>
                <span className={badge.tone}>{badge.text}</span>
                {kind !== 'connected' && (
                  <button type="button" className="btn" onClick={() => reconnect(profile.organizationId)}>
                    {kind === 'login-required' ? 'ورود دوباره' : 'اتصال دوباره'}
                  </button>
                )}
              </li>
            );
          })}
        </ul>
      </section>
    </>
  );
}
