import { useLocation } from 'react-router-dom';
import { pageHeading } from '../account-pages';
import { ModuleEmptyState } from './module-empty-state';

/** Account and administration pages until their own Parts are built. */
export function AccountEmptyPage() {
  const { pathname } = useLocation();
  return <ModuleEmptyState title={pageHeading(pathname)?.title ?? 'حساب کاربری'} />;
}

export const Component = AccountEmptyPage;
