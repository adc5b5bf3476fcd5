import { Check } from 'lucide-react';
import * as Menu from '@radix-ui/react-dropdown-menu';
import { useState } from 'react';
import { useNavigate } from 'react-router-dom';
import { toast } from 'sonner';
import { ConfirmDialog } from '../../core/auth/confirm-dialog';
import { deleteFromMenuConfirmText, deleteServer } from '../../core/auth/server-actions';
import { useProfiles } from '../../core/auth/server-list';
import { APP_VERSION, directoryOrigin } from '../../core/config/build-settings';
import { getDesktopDownloadUrl, logoOf } from '../../core/config/runtime-config';
import { installDesktopUpdate, useDesktopUpdate } from '../../core/host/desktop-update';
import { isDesktopEnvironment } from '../../core/host/host-bridge';
import { canDeleteProfile } from '../../core/profiles/profile-store';
import type { ServerProfile } from '../../core/profiles/server-profile';
import { useAuth } from '../../core/session/auth-provider';
import { switchOrganization } from '../../core/session/organization-switch';
import { openExternal } from '../../core/shell/external-links';
import { reloadPage } from '../../core/shell/navigation';
import { OrganizationAvatar } from '../../core/shell/organization-avatar';
import { AddServerDialog } from './add-server-dialog';
import { ChangelogSheet } from './changelog-sheet';
import { useDoNotDisturb } from '../../core/shell/user-menu/do-not-disturb';
import { useLaunchAtLogin } from './launch-at-login';
import { signOutFromMenu, signOutLabel } from './sign-out';
import { SwitchingOverlay } from './switching-overlay';
import { useThemePreference } from './theme-preference';

function displayName(fullName: string | null | undefined, email: string | null | undefined): string {
  if (fullName && fullName.trim() !== '') return fullName;
  if (email && email.includes('@')) return email.slice(0, email.indexOf('@'));
  return 'کاربر';
}

function DoNotDisturbItem() {
  const dnd = useDoNotDisturb();
  if (!dnd.available) return null;
  return (
    <Menu.CheckboxItem className="menu-item" checked={dnd.enabled} onCheckedChange={(value) => dnd.setEnabled(value === true)}>
      خاموشی اعلان‌ها
      <Menu.ItemIndicator className="menu-badge">
        <Check size={16} aria-hidden />
      </Menu.ItemIndicator>
    </Menu.CheckboxItem>
  );
}

function LaunchAtLoginItem() {
  const { enabled, toggle } = useLaunchAtLogin();
  return (
    <Menu.CheckboxItem
      className="menu-item"
      checked={enabled === true}
      disabled={enabled === null}
      onCheckedChange={() => void toggle()}
    >
      اجرای خودکار
      <Menu.ItemIndicator className="menu-badge">
        <Check size={16} aria-hidden />
      </Menu.ItemIndicator>
    </Menu.CheckboxItem>
  );
}

/** The avatar menu at the foot of the rail and of the account menu. */
export function UserMenu({ withNotificationControls = true }: { withNotificationControls?: boolean }) {
  const { user, profile, logout } = useAuth();
  const navigate = useNavigate();
  const desktop = isDesktopEnvironment();
  const { update, installing } = useDesktopUpdate();
  const { theme, choose } = useThemePreference();
  const { profiles, activeId } = useProfiles();
  const [changelogOpen, setChangelogOpen] = useState(false);
  const [addServerOpen, setAddServerOpen] = useState(false);
  const [switchTarget, setSwitchTarget] = useState<ServerProfile | null>(null);
  const [deleting, setDeleting] = useState<ServerProfile | null>(null);
  const [deleteBusy, setDeleteBusy] = useState(false);

  const name = displayName(profile?.fullName ?? user?.full_name, profile?.email ?? user?.email);
  const email = profile?.email ?? user?.email ?? '';
  const avatarUrl = profile?.avatarUrl ?? user?.avatar_url;
  const updateAvailable = desktop && update !== null;

  const switchTo = (target: ServerProfile) => {
    if (target.id === activeId) return;
    setSwitchTarget(target);
    switchOrganization(target, { navigate: (path) => navigate(path, { replace: true }), reload: reloadPage }).catch(() => {
      setSwitchTarget(null);
      toast.error('تغییر سازمان انجام نشد؛ دوباره تلاش کنید');
    });
  };

  return (
    <>
      <Menu.Root dir="rtl">
        {/* Named by what it shows (the name and e-mail), so the spoken name matches the visible one. */}
        <Menu.Trigger className="user-trigger">
          <span className="avatar" aria-hidden="true">
            {avatarUrl ? <img src={avatarUrl} alt="" /> : name.slice(0, 1)}
            {updateAvailable && <span className="avatar-dot" />}
          </span>
          <span className="who">
            <span>{name}</span>
            <span className="email">{email}</span>
          </span>
          {updateAvailable && <span className="visually-hidden"> — به‌روزرسانی موجود</span>}
        </Menu.Trigger>
        <Menu.Portal>
          <Menu.Content className="menu" side="top" align="start" sideOffset={6}>
            {updateAvailable && (
              <Menu.Item className="menu-item" disabled={installing} onSelect={() => void installDesktopUpdate()}>
                {installing ? 'در حال نصب نسخه جدید…' : `بروزرسانی به نسخه ${update.version}`}
              </Menu.Item>
            )}
            <Menu.Item className="menu-item" onSelect={() => navigate('/account/profile')}>
              حساب کاربری
            </Menu.Item>
            {withNotificationControls && <DoNotDisturbItem />}
            <Menu.Sub>
              <Menu.SubTrigger className="menu-item">تم</Menu.SubTrigger>
              <Menu.Portal>
                <Menu.SubContent className="menu">
                  <Menu.RadioGroup value={theme} onValueChange={(value) => void choose(value as typeof theme)}>
                    {(
                      [
                        ['light', 'روشن'],
                        ['dark', 'تاریک'],
                        ['system', 'سیستم'],
                      ] as const
                    ).map(([value, label]) => (
                      <Menu.RadioItem key={value} value={value} className="menu-item">
                        {label}
                        <Menu.ItemIndicator className="menu-badge">
        <Check size={16} aria-hidden />
      </Menu.ItemIndicator>
                      </Menu.RadioItem>
                    ))}
                  </Menu.RadioGroup>
                </Menu.SubContent>
              </Menu.Portal>
            </Menu.Sub>
            <Menu.Item className="menu-item" onSelect={() => setChangelogOpen(true)}>
              تغییرات نسخه‌ها <span className="menu-badge">{APP_VERSION}</span>
            </Menu.Item>
            <Menu.Item className="menu-item" onSelect={() => openExternal(directoryOrigin())}>
              درباره BraxoDesk
            </Menu.Item>
            {!desktop && (
              <Menu.Item className="menu-item" onSelect={() => openExternal(getDesktopDownloadUrl())}>
                دانلود اپلیکیشن دسکتاپ
              </Menu.Item>
            )}
            {desktop && <LaunchAtLoginItem />}
            {desktop && profiles.length > 0 && (
              <>
                <Menu.Separator className="menu-separator" />
                <Menu.Label className="menu-label">سرورها</Menu.Label>
                <Menu.Item className="menu-item" onSelect={() => setAddServerOpen(true)}>
                  افزودن سرور
                </Menu.Item>
                {profiles.map((entry) => (
                  <Menu.Item key={entry.id} className="menu-item" onSelect={() => switchTo(entry)}>
                    <OrganizationAvatar title={entry.appEnvTitle} logoUrl={logoOf(entry.runtimeConfig)} size={24} />
                    <span>{entry.appEnvTitle}</span>
                    {entry.id === activeId && (
                      <span className="menu-badge">
                        <Check size={16} aria-hidden />
                      </span>
                    )}
                    {canDeleteProfile(entry.id) && (
                      <button
                        type="button"
                        className="btn-link menu-badge"
                        aria-label={`حذف ${entry.appEnvTitle}`}
                        onPointerDown={(event) => event.stopPropagation()}
                        onClick={(event) => {
                          event.stopPropagation();
                          setDeleting(entry);
                        }}
                      >
                        ×
                      </button>
                    )}
                  </Menu.Item>
                ))}
              </>
            )}
            <Menu.Separator className="menu-separator" />
            <Menu.Item
              className="menu-item"
              onSelect={() => void signOutFromMenu(logout, () => navigate('/auth/login/psw', { replace: true }))}
            >
              {signOutLabel()}
            </Menu.Item>
          </Menu.Content>
        </Menu.Portal>
      </Menu.Root>
      <ChangelogSheet open={changelogOpen} onOpenChange={setChangelogOpen} />
      {desktop && <AddServerDialog open={addServerOpen} onOpenChange={setAddServerOpen} />}
      {switchTarget && <SwitchingOverlay target={switchTarget} />}
      {deleting && (
        <ConfirmDialog
          title="حذف سرور"
          confirmLabel="حذف"
          busyLabel="در حال حذف…"
          busy={deleteBusy}
          onCancel={() => setDeleting(null)}
          onConfirm={() => {
            setDeleteBusy(true);
            void deleteServer(deleting).finally(() => {
              setDeleteBusy(false);
              setDeleting(null);
            });
          }}
        >
          {deleteFromMenuConfirmText(deleting)}
        </ConfirmDialog>
      )}
    </>
  );
}
