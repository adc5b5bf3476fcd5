import { getSharedQueryClient } from '../api/query-client';
import { writeJson } from '../config/local-store';
import { applyDocumentTitle, getRuntimeConfig, saveTenantConfig } from '../config/runtime-config';
import { PENDING_TARGET_KEY_PREFIX } from '../config/storage-keys';
import { isDesktopEnvironment } from '../host/host-bridge';
import { setHostActiveOrganization } from '../profiles/host-profiles';
import { setActiveId } from '../profiles/profile-store';
import type { ServerProfile } from '../profiles/server-profile';
import { loadPage, reloadPage } from '../shell/navigation';
import { configureApiForOrganization } from './api-wiring';
import type { SessionRecord } from './session-record';
import { announceSession, parkSession, readSession, restoreSession } from './session-store';

export type SwitchPhase = 'checkpoint' | 'activation' | 'runtime' | 'session' | 'queries';

export class OrganizationSwitchError extends Error {
  constructor(
    readonly phase: SwitchPhase,
    message: string,
    readonly cause: unknown,
  ) {
    super(message);
    this.name = 'OrganizationSwitchError';
  }
}

type Checkpoint = () => Promise<void> | void;
const draftCheckpoints: Checkpoint[] = [];

/** Editors with unsaved drafts register a save to run before the organization changes. */
export function registerDraftCheckpoint(checkpoint: Checkpoint): () => void {
  draftCheckpoints.push(checkpoint);
  return () => {
    const index = draftCheckpoints.indexOf(checkpoint);
    if (index !== -1) draftCheckpoints.splice(index, 1);
  };
}

export interface SwitchOptions {
  navigate?: (path: string) => void;
  reload?: () => void;
  pendingTarget?: unknown;
  checkpoints?: Checkpoint[];
  clearQueries?: () => void;
}

export interface SwitchResult {
  organizationId: string;
  session: SessionRecord | null;
  requiresLogin: boolean;
}

/** Keeps a navigation target to open once the organization has been entered. */
export function storePendingTarget(organizationId: string, target: unknown): void {
  if (!organizationId || organizationId.trim() === '') throw new Error('Organization ID is required.');
  if (
    typeof target !== 'object' ||
    target === null ||
    typeof (target as { type?: unknown }).type !== 'string' ||
    (target as { type: string }).type.trim() === ''
  ) {
    throw new Error('Invalid pending Organization target.');
  }
  let text: string;
  try {
    text = JSON.stringify(target);
  } catch {
    throw new Error('Pending Organization target must be JSON serializable.');
  }
  writeJson(PENDING_TARGET_KEY_PREFIX + organizationId, JSON.parse(text));
}

async function phase<T>(name: SwitchPhase, message: string, step: () => Promise<T> | T): Promise<T> {
  try {
    return await step();
  } catch (error) {
    throw new OrganizationSwitchError(name, message, error);
  }
}

function applyRuntime(profile: ServerProfile): void {
  if (!saveTenantConfig(profile.domain, profile.runtimeConfig)) throw new Error('Invalid Organization runtime config.');
  const config = getRuntimeConfig();
  configureApiForOrganization(config);
  applyDocumentTitle(config);
}

async function runSwitch(profile: ServerProfile, options: SwitchOptions): Promise<SwitchResult> {
  if (!profile?.id || profile.id.trim() === '') throw new Error('Invalid Organization switch target.');
  if (!profile.domain || profile.domain.trim() === '') throw new Error('Invalid Organization switch domain.');
  if (!profile.runtimeConfig) throw new Error('Organization runtime config is required.');

  await phase('checkpoint', 'Draft checkpoint failed; the current Organization remains active.', async () => {
    for (const checkpoint of options.checkpoints ?? [...draftCheckpoints]) await checkpoint();
  });

  let session: SessionRecord | null;
  if (isDesktopEnvironment()) {
    await phase('activation', 'The destination Organization could not be activated.', async () => {
      await setHostActiveOrganization(profile.id);
      await setActiveId(profile.id);
    });
    await phase('runtime', 'The destination Organization runtime could not be loaded.', () => applyRuntime(profile));
    session = await phase('session', 'The destination Organization session could not be loaded.', () =>
      readSession(profile.id),
    );
  } else {
    session = await phase('session', 'The destination Organization session could not be loaded.', async () => {
      parkSession();
      await setActiveId(profile.id);
      applyRuntime(profile);
      return restoreSession(profile.id);
    });
  }

  await phase('queries', 'Organization query state could not be reset.', () => {
    if (options.clearQueries) options.clearQueries();
    else getSharedQueryClient()?.clear();
  });

  if (options.pendingTarget !== undefined) storePendingTarget(profile.id, options.pendingTarget);
  // The window's signed-in person is now the destination's (or nobody, before its sign-in).
  announceSession();

  // Without a navigation of the caller's own, the route is loaded as a new page, which is
  // itself the reload.
  const navigate = options.navigate ?? loadPage;
  const reload = options.reload ?? (options.navigate ? reloadPage : () => undefined);
  const requiresLogin = !session?.access_token;
  if (requiresLogin) {
    navigate('/auth/login/psw');
  } else {
    navigate('/panel');
    reload();
  }
  return { organizationId: profile.id, session, requiresLogin };
}

let queue: Promise<unknown> = Promise.resolve();

/** Makes another organization the active one; calls wait for the previous one to settle. */
export function switchOrganization(profile: ServerProfile, options: SwitchOptions = {}): Promise<SwitchResult> {
  const run = queue.then(() => runSwitch(profile, options));
  queue = run.catch(() => undefined);
  return run;
}
