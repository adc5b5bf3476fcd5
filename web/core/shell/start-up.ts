import { applyDocumentTitle, getRuntimeConfig } from '../config/runtime-config';
import { refreshRuntimeConfig } from '../config/directory-lookup';
import { isDesktopEnvironment } from '../host/host-bridge';
import { configureApiForOrganization } from '../session/api-wiring';
import { installExternalLinkHandler } from './external-links';

/**
 * What runs before the first render. The desktop configures its client once the root gate has
 * brought the host's organizations in; the browser uses what it has at once and then asks the
 * directory for a fresh configuration.
 */
export function startWorkspace(): void {
  if (isDesktopEnvironment()) {
    applyDocumentTitle({ appEnvTitle: 'BraxoDesk' });
    installExternalLinkHandler();
    return;
  }
  const config = getRuntimeConfig();
  configureApiForOrganization(config);
  applyDocumentTitle(config);
  void refreshRuntimeConfig().then((fresh) => {
    if (!fresh) return;
    configureApiForOrganization(fresh);
    applyDocumentTitle(fresh);
  });
}
