import { z } from 'zod';
import { invokeHost } from '../host/host-bridge';
import { notificationProfileSchema, type NotificationProfile } from './notification-profile';
import { isOrganizationId } from './organization-id';

/** The host's profile store commands, with every answer checked before it is trusted. */

async function call(command: string, args: Record<string, unknown>): Promise<unknown> {
  return invokeHost(command, args, z.unknown());
}

export async function listHostProfiles(): Promise<NotificationProfile[]> {
  const answer = z.array(notificationProfileSchema).safeParse(await call('list_notification_profiles', {}));
  if (!answer.success) throw new Error('invalid profile response');
  return answer.data;
}

export async function readHostActiveOrganization(): Promise<string | null> {
  const answer = await call('read_active_notification_organization', {});
  if (answer === null) return null;
  if (!isOrganizationId(answer)) throw new Error('invalid active organization response');
  return answer;
}

export async function upsertHostProfile(profile: NotificationProfile): Promise<void> {
  const input = notificationProfileSchema.safeParse(profile);
  if (!input.success) throw new Error('invalid profile input');
  if ((await call('upsert_notification_profile', { profile: input.data })) !== null) {
    throw new Error('invalid profile write response');
  }
}

export async function deleteHostProfile(organizationId: string): Promise<void> {
  if (!isOrganizationId(organizationId)) throw new Error('invalid organization id');
  if ((await call('delete_notification_profile_for_logout', { organizationId })) !== null) {
    throw new Error('invalid profile delete response');
  }
}

export async function setHostActiveOrganization(organizationId: string | null): Promise<void> {
  if (organizationId !== null && !isOrganizationId(organizationId)) throw new Error('invalid organization id');
  if ((await call('set_active_notification_organization', { organizationId })) !== null) {
    throw new Error('invalid active organization write response');
  }
}
