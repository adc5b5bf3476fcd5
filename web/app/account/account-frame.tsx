import { Menu } from 'lucide-react';
import { useEffect, useState } from 'react';
import { NavLink, Outlet, useLocation } from 'react-router-dom';
import { useAuth } from '../../core/session/auth-provider';
import { ACCOUNT_PAGES, pageHeading } from '../account-pages';
import { useNarrowLayout } from '../../core/shell/layout';
import { UserMenu } from '../user-menu/user-menu';

/** The account pages with their menu; administration entries only for administrators. */
export function AccountFrame() {
  const { profile } = useAuth();
  const { pathname } = useLocation();
  const narrow = useNarrowLayout();
  const [menuOpen, setMenuOpen] = useState(false);
  const isAdmin = profile?.role === 'admin';
  const heading = pageHeading(pathname);
  // On narrow windows the menu is a sheet that closes after a choice.
  useEffect(() => setMenuOpen(false), [pathname, narrow]);
  const link = (page: (typeof ACCOUNT_PAGES)[number]) => (
    <NavLink key={page.path} to={page.path}>
      {page.title}
    </NavLink>
  );
  return (
    <div className={`account ${menuOpen ? 'menu-open' : ''}`}>
      <aside className="account-menu">
        <NavLink to="/panel" end>
          بازگشت به پنل
        </NavLink>
        <nav aria-label="حساب کاربری" style={{ display: 'flex', flexDirection: 'column', gap: '.2rem' }}>
          {ACCOUNT_PAGES.filter((page) => !page.admin).map(link)}
          {isAdmin && (
            <>
              <h2>دسترسی‌های ادمین</h2>
              {ACCOUNT_PAGES.filter((page) => page.admin).map(link)}
            </>
          )}
        </nav>
        <div style={{ marginTop: 'auto' }}>
          <UserMenu withNotificationControls={false} />
        </div>
      </aside>
      {narrow && menuOpen && <div className="panel-scrim" aria-hidden="true" onClick={() => setMenuOpen(false)} />}
      <div className="content">
        <div className="topbar">
          <button type="button" className="btn icon-btn" aria-label="باز کردن منو" title="باز کردن منو" onClick={() => setMenuOpen(true)}>
            <Menu size={20} aria-hidden />
          </button>
          <strong>حساب کاربری</strong>
        </div>
        {heading && (
          <header className="page-heading">
            <h1>{heading.title}</h1>
            <p>{heading.description}</p>
          </header>
        )}
        <Outlet />
      </div>
    </div>
  );
}

export const Component = AccountFrame;
