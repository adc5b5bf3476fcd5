import type { RuntimeConfig } from '../config/runtime-config';

/** One organization the user has connected to. */
export interface ServerProfile {
  id: string;
  domain: string;
  appEnvTitle: string;
  runtimeConfig: RuntimeConfig;
  /** Absent counts as true. */
  backgroundEnabled?: boolean;
  lastUserId?: string;
  lastUserName?: string;
  lastUserEmail?: string;
  lastUserAvatarUrl?: string;
}

export type LastUserFields = Pick<ServerProfile, 'lastUserId' | 'lastUserName' | 'lastUserEmail' | 'lastUserAvatarUrl'>;
