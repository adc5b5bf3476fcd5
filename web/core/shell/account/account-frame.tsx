import { NavLink, Outlet } from 'react-router-dom';
import { useAuth } from '../../session/auth-provider';
import { ACCOUNT_PAGES, pageHeading } from '../account-pages';
import { UserMenu } from '../user-menu/user-menu';
import { useLocation } from 'react-router-dom';

/** The account pages with their menu; administration entries only for administrators. */
export function AccountFrame() {
  const { profile } = useAuth();
  const { pathname } = useLocation();
  const isAdmin = profile?.role === 'admin';
  const heading = pageHeading(pathname);
  const link = (page: (typeof ACCOUNT_PAGES)[number]) => (
    <NavLink key={page.path} to={page.path}>
      {page.title}
    </NavLink>
  );
  return (
    <div className="account">
      <aside className="account-menu">
        <NavLink to="/panel" end>
          بازگشت به پنل
        </NavLink>
        <nav aria-label="حساب کاربری" style={{ display: 'flex', flexDirection: 'column', gap: '.2rem' }}>
          {ACCOUNT_PAGES.filter((page) => !page.admin).map(link)}
          {isAdmin && (
            <>
              <h2>دسترسی های ادمین</h2>
              {ACCOUNT_PAGES.filter((page) => page.admin).map(link)}
            </>
          )}
        </nav>
        <div style={{ marginTop: 'auto' }}>
          <UserMenu withNotificationControls={false} />
        </div>
      </aside>
      <div className="content">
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
