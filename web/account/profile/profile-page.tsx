import { useState } from 'react';
import { AccountTabs } from '../account-tabs';
import { IntegrationsTab } from './integrations-tab';
import { PersonalTab } from './personal-tab';
import { SecurityTab } from './security-tab';
import '../account-pages.css';

type Tab = 'personal' | 'security' | 'integrations';
const TABS: { id: Tab; label: string }[] = [
  { id: 'personal', label: 'اطلاعات شخصی' },
  { id: 'security', label: 'امنیت' },
  { id: 'integrations', label: 'یکپارچه‌سازی' },
];

export function ProfilePage() {
  const [tab, setTab] = useState<Tab>('personal');
  return (
    <div className="account-page">
      <AccountTabs name="بخش‌های پروفایل" tabs={TABS} current={tab} onChange={setTab}>
        {tab === 'personal' ? <PersonalTab /> : tab === 'security' ? <SecurityTab /> : <IntegrationsTab />}
      </AccountTabs>
    </div>
  );
}

export const Component = ProfilePage;
