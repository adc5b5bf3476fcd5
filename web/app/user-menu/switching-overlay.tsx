import { logoOf } from '../../core/config/runtime-config';
import type { ServerProfile } from '../../core/profiles/server-profile';
import { OrganizationAvatar } from '../../core/shell/organization-avatar';

/** Shown while the user menu switches to another organization. */
export function SwitchingOverlay({ target }: { target: ServerProfile }) {
  return (
    <div className="switching-overlay" role="status">
      <OrganizationAvatar title={target.appEnvTitle} logoUrl={logoOf(target.runtimeConfig)} size={64} />
      <strong>در حال تغییر سرور</strong>
      <span>انتقال به {target.appEnvTitle}</span>
    </div>
  );
}
