import { useNavigate } from 'react-router-dom';
import { isConfigured } from '../config/runtime-config';
import { isDesktopEnvironment } from '../host/host-bridge';
import { listProfiles } from '../profiles/profile-store';
import { returnToKnownServer } from './server-setup-flow';
import { ServerSetupWizard } from './server-setup-wizard';

export function ServerSetupPage() {
  const navigate = useNavigate();
  const canGoBack = isDesktopEnvironment() && (isConfigured() || listProfiles().length > 0);
  return (
    <main className="auth-page">
      <section className="auth-card">
        <h1>اتصال به سرور</h1>
        <ServerSetupWizard onConnected={() => navigate('/panel', { replace: true })} />
        {canGoBack && (
          <button
            type="button"
            className="btn-link"
            onClick={() => void returnToKnownServer().then(() => navigate('/auth/login/psw', { replace: true }))}
          >
            بازگشت به ورود
          </button>
        )}
      </section>
    </main>
  );
}

export const Component = ServerSetupPage;
