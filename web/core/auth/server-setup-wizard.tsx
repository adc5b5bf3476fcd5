import { useRef, useState, type FormEvent } from 'react';
import { lookupRuntimeConfig } from '../config/directory-lookup';
import { logoOf, type RuntimeConfig } from '../config/runtime-config';
import { normalizeTenantDomain } from '../config/tenant-domain';
import { useAuth } from '../session/auth-provider';
import { OrganizationAvatar } from '../shell/organization-avatar';
import { PasswordSignInForm } from './password-sign-in-form';
import { finishServerSwitch, prepareServer, rollbackServer, type ServerSnapshot } from './server-setup-flow';
import { TextField } from './text-field';

interface ServerSetupWizardProps {
  /** Called after a successful sign-in on the new server. */
  onConnected(): void;
  /** Gives the owner (the dialog) a way to roll back when it closes half-way. */
  snapshotRef?: { current: ServerSnapshot | null };
}

/** Two steps: find the organization by its host name, then sign in to it. */
export function ServerSetupWizard({ onConnected, snapshotRef }: ServerSetupWizardProps) {
  const { clearAuthState } = useAuth();
  const [hostInput, setHostInput] = useState('');
  const [domain, setDomain] = useState<string | null>(null);
  const [config, setConfig] = useState<RuntimeConfig | null>(null);
  const [hostError, setHostError] = useState<string | null>(null);
  const [lookupLoading, setLookupLoading] = useState(false);
  const ownSnapshot = useRef<ServerSnapshot | null>(null);
  const snapshot = snapshotRef ?? ownSnapshot;

  const lookup = async (event?: FormEvent) => {
    event?.preventDefault();
    const normalized = normalizeTenantDomain(hostInput);
    if (!normalized) return setHostError('لطفاً یک نام میزبان معتبر وارد کنید');
    setLookupLoading(true);
    try {
      const found = await lookupRuntimeConfig(normalized);
      if (!found) return setHostError('برای این دامنه پیکربندی پیدا نشد یا ارتباط برقرار نشد');
      setDomain(normalized);
      setConfig(found);
    } catch {
      setHostError('بررسی دامنه ناموفق بود. دوباره تلاش کنید.');
    } finally {
      setLookupLoading(false);
    }
  };

  if (!domain || !config) {
    return (
      <form onSubmit={(event) => void lookup(event)} noValidate style={{ display: 'flex', flexDirection: 'column', gap: '1rem' }}>
        <h2 style={{ margin: 0, fontSize: '1.05rem' }}>آدرس میزبان</h2>
        <p className="subtitle">آدرس میزبان سازمان را وارد کنید</p>
        <TextField
          label="آدرس میزبان"
          placeholder="team.example.com"
          leftToRight
          value={hostInput}
          error={hostError}
          onChange={(event) => {
            setHostInput(event.target.value);
            setHostError(null);
          }}
        />
        <button type="submit" className="btn btn-primary btn-block" disabled={lookupLoading || hostInput.trim() === ''}>
          بررسی و ورود
        </button>
      </form>
    );
  }

  return (
    <div style={{ display: 'flex', flexDirection: 'column', gap: '1rem' }}>
      <h2 style={{ margin: 0, fontSize: '1.05rem' }}>ورود</h2>
      <p className="subtitle">برای اتصال به این سرور وارد حساب کاربری خود شوید</p>
      <div className="server-chip">
        <OrganizationAvatar title={config.appEnvTitle} logoUrl={logoOf(config)} size={36} />
        <div>
          <div>{config.appEnvTitle}</div>
          <div className="domain">{domain}</div>
        </div>
      </div>
      <p className="subtitle">ایمیل یا شماره موبایل و رمز عبور خود را وارد کنید</p>
      <PasswordSignInForm
        embedded
        beforeSignIn={async () => {
          snapshot.current = await prepareServer(domain, config, clearAuthState);
        }}
        onFailed={async () => {
          const taken = snapshot.current;
          snapshot.current = null;
          if (taken) await rollbackServer(taken, () => window.location.reload());
        }}
        onSignedIn={() => {
          snapshot.current = null;
          finishServerSwitch();
          onConnected();
        }}
      />
    </div>
  );
}
