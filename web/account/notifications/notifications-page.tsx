import { useQueries } from '@tanstack/react-query';
import { lazy, Suspense, useState } from 'react';
import { isDesktopEnvironment } from '../../core/host/host-bridge';
import { notificationSettingsQuery } from '../../core/shell/user-menu/do-not-disturb';
import { AccountTabs } from '../account-tabs';
import { MessengerSection } from './messenger-section';
import { PreferenceMatrix } from './preference-matrix';
import { adaptersQuery, preferencesQuery } from './preference-queries';
import '../account-pages.css';

const DesktopTab = lazy(() => import('./desktop-tab'));

type Tab = 'organization' | 'desktop';
const TABS: { id: Tab; label: string }[] = [
  { id: 'organization', label: 'اعلان‌های سازمان' },
  { id: 'desktop', label: 'اپلیکیشن دسکتاپ' },
];

/** The organization's preferences: shown only once the catalogue, the overrides and the settings have all loaded. */
function OrganizationTab() {
  const [adapters, preferences, settings] = useQueries({ queries: [adaptersQuery(), preferencesQuery(), notificationSettingsQuery()] });
  if (adapters.isError || preferences.isError || settings.isError) {
    return (
      <div className="account-alert" role="alert">
        <p>بارگذاری تنظیمات اعلان‌ها ممکن نشد.</p>
        <button
          type="button"
          className="btn"
          onClick={() => {
            void adapters.refetch();
            void preferences.refetch();
            void settings.refetch();
          }}
        >
          تلاش دوباره
        </button>
      </div>
    );
  }
  if (!adapters.data || !preferences.data || !settings.data) {
    return <div className="spinner account-spinner" role="status" aria-label="در حال بارگذاری" />;
  }
  return (
    <>
      <PreferenceMatrix adapters={adapters.data} overrides={preferences.data.overrides} />
      <MessengerSection />
    </>
  );
}

function BrowserNote() {
  return (
    <section className="account-section" aria-labelledby="desktop-only-heading">
      <h2 id="desktop-only-heading">تنظیمات مخصوص دسکتاپ</h2>
      <p className="muted">این تنظیمات فقط در برنامه دسکتاپ BraxoDesk در دسترس است.</p>
    </section>
  );
}

export function NotificationsPage() {
  const [tab, setTab] = useState<Tab>('organization');
  return (
    <div className="account-page">
      <AccountTabs name="بخش‌های اعلان" tabs={TABS} current={tab} onChange={setTab}>
        {tab === 'organization' ? (
          <OrganizationTab />
        ) : isDesktopEnvironment() ? (
          <Suspense fallback={<div className="spinner account-spinner" role="status" aria-label="در حال بارگذاری" />}>
            <DesktopTab />
          </Suspense>
        ) : (
          <BrowserNote />
        )}
      </AccountTabs>
    </div>
  );
}

export const Component = NotificationsPage;
