import { Check } from 'lucide-react';
import { useState, useSyncExternalStore } from 'react';
import { useNavigate } from 'react-router-dom';
import { logoOf, clearRuntimeConfig } from '../config/runtime-config';
import { isDesktopEnvironment } from '../host/host-bridge';
import { canDeleteProfile, getActiveId, listProfiles, subscribeProfiles } from '../profiles/profile-store';
import type { ServerProfile } from '../profiles/server-profile';
import { useAuth } from '../session/auth-provider';
import { switchOrganization } from '../session/organization-switch';
import { OrganizationAvatar } from '../shell/organization-avatar';
import { ConfirmDialog } from './confirm-dialog';
import { deleteActiveConfirmText, deleteConfirmText, deleteServer } from './server-actions';

let profilesSnapshot: { profiles: ServerProfile[]; activeId: string | null } = { profiles: [], activeId: null };
function readProfiles() {
  const profiles = listProfiles();
  const activeId = getActiveId();
  if (
    profilesSnapshot.activeId !== activeId ||
    profilesSnapshot.profiles.length !== profiles.length ||
    profilesSnapshot.profiles.some((profile, index) => profile !== profiles[index])
  ) {
    profilesSnapshot = { profiles, activeId };
  }
  return profilesSnapshot;
}

/** The organizations this installation knows, with the active one. */
export function useProfiles() {
  return useSyncExternalStore(subscribeProfiles, readProfiles);
}

/** Desktop sign-in pages: pick another organization, add one, or delete one. */
export function ServerList() {
  const { profiles, activeId } = useProfiles();
  const { logout } = useAuth();
  const navigate = useNavigate();
  const [switching, setSwitching] = useState<string | null>(null);
  const [confirming, setConfirming] = useState<ServerProfile | null>(null);
  const [deleting, setDeleting] = useState(false);
  if (!isDesktopEnvironment()) return null;

  const choose = (profile: ServerProfile) => {
    if (profile.id === activeId || switching) return;
    setSwitching(profile.id);
    switchOrganization(profile).catch((error: unknown) => {
      console.error('Organization switch failed', error);
      setSwitching(null);
    });
  };

  const addServer = async () => {
    await logout().catch(() => undefined);
    clearRuntimeConfig();
    navigate('/auth/server-setup', { replace: true });
  };

  return (
    <>
      <div className="server-list" role="listbox" aria-label="انتخاب سرور">
        {profiles.map((profile) => {
          const active = profile.id === activeId;
          return (
            <div key={profile.id} className="server-option">
              <button
                type="button"
                className="pick"
                role="option"
                aria-selected={active}
                aria-label={profile.appEnvTitle}
                title={profile.appEnvTitle}
                onClick={() => choose(profile)}
              >
                {switching === profile.id ? (
                  <span className="spinner" style={{ width: 40, height: 40 }} />
                ) : (
                  <OrganizationAvatar title={profile.appEnvTitle} logoUrl={logoOf(profile.runtimeConfig)} />
                )}
              </button>
              {active && (
                <span className="check" aria-hidden="true">
                  <Check size={16} aria-hidden />
                </span>
              )}
              {!active && canDeleteProfile(profile.id) && (
                <button
                  type="button"
                  className="remove"
                  aria-label={`حذف ${profile.appEnvTitle}`}
                  onClick={() => setConfirming(profile)}
                >
                  ×
                </button>
              )}
            </div>
          );
        })}
        <button type="button" className="server-add" aria-label="افزودن سرور" title="افزودن سرور" onClick={() => void addServer()}>
          +
        </button>
      </div>
      {confirming && (
        <ConfirmDialog
          title="حذف سرور"
          confirmLabel="حذف"
          busyLabel="در حال حذف…"
          busy={deleting}
          onCancel={() => setConfirming(null)}
          onConfirm={() => {
            setDeleting(true);
            void deleteServer(confirming).finally(() => {
              setDeleting(false);
              setConfirming(null);
            });
          }}
        >
          {deleteConfirmText(confirming)}
        </ConfirmDialog>
      )}
    </>
  );
}

/** The link under the sign-in form that deletes the active server when it may be deleted. */
export function DeleteActiveServerLink() {
  const { profiles, activeId } = useProfiles();
  const [confirming, setConfirming] = useState(false);
  const [deleting, setDeleting] = useState(false);
  const active = profiles.find((profile) => profile.id === activeId);
  if (!isDesktopEnvironment() || !active || !canDeleteProfile(active.id)) return null;
  return (
    <>
      <button type="button" className="btn-link" onClick={() => setConfirming(true)}>
        حذف سرور
      </button>
      {confirming && (
        <ConfirmDialog
          title="حذف سرور"
          confirmLabel="حذف"
          busyLabel="در حال حذف…"
          busy={deleting}
          onCancel={() => setConfirming(false)}
          onConfirm={() => {
            setDeleting(true);
            void deleteServer(active).finally(() => {
              setDeleting(false);
              setConfirming(false);
            });
          }}
        >
          {deleteActiveConfirmText(active)}
        </ConfirmDialog>
      )}
    </>
  );
}
