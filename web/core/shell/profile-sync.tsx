import { useEffect } from 'react';
import { getTenantDomain } from '../config/runtime-config';
import { isDesktopEnvironment } from '../host/host-bridge';
import { getActiveId, syncActiveProfile } from '../profiles/profile-store';
import { useAuth } from '../session/auth-provider';

/**
 * Desktop: keeps the active organization's profile in the host up to date with the person signed
 * in there, whenever the person, their profile, the tenant or the active organization changes.
 */
export function ProfileSync() {
  const { user, profile } = useAuth();
  const tenant = getTenantDomain();
  const activeId = getActiveId();
  const name = profile?.fullName ?? user?.full_name;
  const email = profile?.email ?? user?.email;
  const avatar = profile?.avatarUrl ?? user?.avatar_url;
  useEffect(() => {
    if (!isDesktopEnvironment() || !user || !tenant) return;
    void syncActiveProfile({
      lastUserId: user.id,
      lastUserName: name ?? undefined,
      lastUserEmail: email ?? undefined,
      lastUserAvatarUrl: avatar ?? undefined,
    });
  }, [user, name, email, avatar, tenant, activeId]);
  return null;
}
