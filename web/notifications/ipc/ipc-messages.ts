import { z } from 'zod';
import { actionTypeSchema, sanitizedActionSchema, sanitizedDisplayModelSchema } from './notification-model';
import { organizationIdSchema, presentationIdSchema, textSchema } from './values';

export const IPC_EVENTS = {
  serviceToRenderer: 'braxo:notification-service:renderer',
  rendererToService: 'braxo:notification-renderer:service',
  serviceToMain: 'braxo:notification-service:main',
  mainToService: 'braxo:notification-main:service',
} as const;

export type IpcDirection = keyof typeof IPC_EVENTS;

const v = z.literal(1);
const count = z.number().int().min(0);

export const serviceToRendererSchema = z.discriminatedUnion('type', [
  z.strictObject({ version: v, type: z.literal('present'), presentationId: presentationIdSchema, model: sanitizedDisplayModelSchema }),
  z.strictObject({ version: v, type: z.literal('update'), presentationId: presentationIdSchema, model: sanitizedDisplayModelSchema }),
  z.strictObject({ version: v, type: z.literal('dismiss'), presentationId: presentationIdSchema }),
  z.strictObject({ version: v, type: z.literal('clear') }),
  z.strictObject({ version: v, type: z.literal('theme'), theme: z.enum(['dark', 'light']) }),
]);

export const rendererToServiceSchema = z.discriminatedUnion('type', [
  z.strictObject({ version: v, type: z.literal('ready') }),
  z.strictObject({ version: v, type: z.literal('action'), presentationId: presentationIdSchema, action: actionTypeSchema }),
  z.strictObject({ version: v, type: z.literal('dismiss'), presentationId: presentationIdSchema }),
  z.strictObject({ version: v, type: z.literal('error'), code: z.enum(['render-failed', 'unsupported-model']) }),
]);

export const connectionSnapshotSchema = z.strictObject({
  organizationId: organizationIdSchema,
  connection: z.enum(['disconnected', 'connecting', 'connected', 'login-required']),
  unread: z.strictObject({ messages: count, conversations: count }),
  loginRequired: z.boolean(),
});
export type ConnectionSnapshot = z.infer<typeof connectionSnapshotSchema>;

export const runtimeProfileSchema = z.strictObject({
  organizationId: organizationIdSchema,
  title: textSchema(512),
  logoUrl: z.string().url().nullable(),
  backgroundEnabled: z.boolean(),
  connectionLabel: textSchema(512),
});

export const serviceToMainSchema = z.discriminatedUnion('type', [
  z.strictObject({ version: v, type: z.literal('action'), requestId: presentationIdSchema, action: sanitizedActionSchema }),
  z.strictObject({
    version: v,
    type: z.literal('runtime-state'),
    profiles: z.array(runtimeProfileSchema),
    connections: z.array(connectionSnapshotSchema),
  }),
]);

export const mainToServiceSchema = z.discriminatedUnion('type', [
  z.strictObject({ version: v, type: z.literal('active-organization-changed'), organizationId: organizationIdSchema.nullable() }),
  z.strictObject({ version: v, type: z.literal('organization-logout'), organizationId: organizationIdSchema }),
  z.strictObject({
    version: v,
    type: z.literal('action-result'),
    requestId: presentationIdSchema,
    result: z.enum(['handled', 'cancelled']),
  }),
  z.strictObject({ version: v, type: z.literal('profiles-changed'), organizationId: organizationIdSchema.optional() }),
  z.strictObject({ version: v, type: z.literal('reconnect-organization'), organizationId: organizationIdSchema }),
]);

const SCHEMAS = {
  serviceToRenderer: serviceToRendererSchema,
  rendererToService: rendererToServiceSchema,
  serviceToMain: serviceToMainSchema,
  mainToService: mainToServiceSchema,
} as const;

export type IpcMessage<D extends IpcDirection> = z.infer<(typeof SCHEMAS)[D]>;
export type ServiceToRendererMessage = IpcMessage<'serviceToRenderer'>;
export type RendererToServiceMessage = IpcMessage<'rendererToService'>;
export type ServiceToMainMessage = IpcMessage<'serviceToMain'>;
export type MainToServiceMessage = IpcMessage<'mainToService'>;

export class InvalidNotificationIpcMessage extends Error {
  constructor() {
    super('Invalid notification IPC message');
    this.name = 'InvalidNotificationIpcMessage';
  }
}

/** Every receiver parses every message here: the direction's channel and its strict shape. */
export function parseIpcMessage<D extends IpcDirection>(direction: D, eventName: string, payload: unknown): IpcMessage<D> {
  if (IPC_EVENTS[direction] !== eventName) throw new InvalidNotificationIpcMessage();
  const parsed = SCHEMAS[direction].safeParse(payload);
  if (!parsed.success) throw new InvalidNotificationIpcMessage();
  return parsed.data as IpcMessage<D>;
}
