import { useId, type ReactNode } from 'react';

export interface AccountTab<T extends string> {
  id: T;
  label: string;
}

/**
 * A row of tabs with its one panel. Arrow keys move between tabs; in right-to-left order the left
 * arrow goes to the next one.
 */
export function AccountTabs<T extends string>({
  name,
  tabs,
  current,
  onChange,
  children,
}: {
  name: string;
  tabs: readonly AccountTab<T>[];
  current: T;
  onChange: (tab: T) => void;
  children: ReactNode;
}) {
  const base = useId();
  const tabId = (id: T) => `${base}-tab-${id}`;
  const move = (from: T, step: number) => {
    const index = (tabs.findIndex((tab) => tab.id === from) + step + tabs.length) % tabs.length;
    onChange(tabs[index]!.id);
    document.getElementById(tabId(tabs[index]!.id))?.focus();
  };
  return (
    <>
      <div className="account-tabs" role="tablist" aria-label={name}>
        {tabs.map((tab) => (
          <button
            key={tab.id}
            id={tabId(tab.id)}
            type="button"
            role="tab"
            aria-selected={current === tab.id}
            aria-controls={`${base}-panel`}
            tabIndex={current === tab.id ? 0 : -1}
            className={current === tab.id ? 'account-tab active' : 'account-tab'}
            onClick={() => onChange(tab.id)}
            onKeyDown={(event) => {
              if (event.key === 'ArrowLeft') move(tab.id, 1);
              if (event.key === 'ArrowRight') move(tab.id, -1);
            }}
          >
            {tab.label}
          </button>
        ))}
      </div>
      <div id={`${base}-panel`} role="tabpanel" aria-labelledby={tabId(current)} className="account-tabpanel">
        {children}
      </div>
    </>
  );
}
