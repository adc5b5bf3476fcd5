import { toast } from 'sonner';
import { getActiveProfile, listProfiles } from '../../core/profiles/profile-store';
import { switchOrganization } from '../../core/session/organization-switch';

export function signOutLabel(): string {
  const active = getActiveProfile();
  return listProfiles().length > 1 && active ? `خروج از ${active.appEnvTitle}` : 'خروج';
}

/**
 * The user menu's sign-out. With several organizations the window moves on to another one;
 * with one it goes to the sign-in page.
 */
export async function signOutFromMenu(logout: () => Promise<void>, goToSignIn: () => void): Promise<void> {
  const active = getActiveProfile();
  const profiles = listProfiles();
  try {
    await logout();
  } catch {
    toast.error('خطا در خروج از سیستم');
    return;
  }
  if (profiles.length > 1) {
    toast.success(active ? `از ${active.appEnvTitle} خارج شدید` : 'با موفقیت خارج شدید');
    const next = profiles.find((profile) => profile.id !== active?.id)!;
    await switchOrganization(next).catch(() => toast.error('تغییر سازمان انجام نشد؛ دوباره تلاش کنید'));
    return;
  }
  toast.success('با موفقیت خارج شدید');
  goToSignIn();
}
