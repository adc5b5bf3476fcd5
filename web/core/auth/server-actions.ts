import { toast } from 'sonner';
import { getSharedQueryClient } from '../api/query-client';
import { clearRuntimeConfig } from '../config/runtime-config';
import { ActiveServerDeleteError, clearActiveId, deleteProfile, getActiveId, listProfiles } from '../profiles/profile-store';
import type { ServerProfile } from '../profiles/server-profile';
import { clearSession } from '../session/session-store';
import { loadPage, reloadPage } from '../shell/navigation';

export const deleteConfirmText = (profile: ServerProfile) => `سرور «${profile.appEnvTitle}» (${profile.domain}) از لیست حذف می‌شود.`;
export const deleteActiveConfirmText = (profile: ServerProfile) =>
  `سرور «${profile.appEnvTitle}» (${profile.domain}) حذف می‌شود و به صفحه اتصال سرور منتقل می‌شوید.`;
export const deleteFromMenuConfirmText = (profile: ServerProfile) =>
  `سرور «${profile.appEnvTitle}» (${profile.domain}) از لیست حذف می‌شود و اطلاعات ورود ذخیره‌شده آن پاک می‌شود.`;

/** Deletes a server as the user asked, then starts the window again where it makes sense. */
export async function deleteServer(profile: ServerProfile): Promise<void> {
  const wasActive = profile.id === getActiveId();
  const wasOnly = listProfiles().length <= 1;
  try {
    await deleteProfile(profile.id);
  } catch (error) {
    toast.error(
      error instanceof ActiveServerDeleteError
        ? 'ابتدا به سرور دیگری بروید، سپس این سرور را حذف کنید'
        : 'حذف سرور انجام نشد؛ دوباره تلاش کنید',
    );
    return;
  }
  toast.success(`سرور ${profile.appEnvTitle} حذف شد`);
  if (wasActive || wasOnly) {
    clearSession();
    getSharedQueryClient()?.clear();
    await clearActiveId();
    clearRuntimeConfig();
    loadPage('/auth/server-setup');
  } else {
    reloadPage();
  }
}
