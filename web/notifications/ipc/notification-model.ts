import { z } from 'zod';
import { notificationTargetSchema } from '../../core/shell/notification-targets';
import { organizationIdSchema, secureUrlSchema, textSchema, timestampSchema, uuidSchema } from './values';

export { notificationTargetSchema };
export type { NotificationTarget } from '../../core/shell/notification-targets';

export const scopedTargetSchema = z.strictObject({ organizationId: organizationIdSchema, target: notificationTargetSchema });
export type ScopedTarget = z.infer<typeof scopedTargetSchema>;

/** The five actions, over scoped targets (window messages) or plain ones (stream events). */
function actionSchemaOver<T extends z.ZodType>(target: T) {
  return z
    .discriminatedUnion('type', [
      z.strictObject({ type: z.literal('open-target'), target }),
      z.strictObject({
        type: z.literal('mark-read'),
        target,
        alertId: uuidSchema.optional(),
        eventId: uuidSchema.optional(),
      }),
      z.strictObject({ type: z.literal('reply'), target }),
      z.strictObject({ type: z.literal('answer-ring'), target, eventId: uuidSchema.optional() }),
      z.strictObject({ type: z.literal('decline-ring'), target, eventId: uuidSchema.optional() }),
    ])
    .refine((action) => action.type !== 'mark-read' || 'alertId' in action || 'eventId' in action, {
      message: 'mark-read needs an alertId or eventId',
    });
}

export const sanitizedActionSchema = actionSchemaOver(scopedTargetSchema);
export type NotificationAction = z.infer<typeof sanitizedActionSchema>;
export type ActionType = NotificationAction['type'];
export const actionTypeSchema = z.enum(['open-target', 'mark-read', 'reply', 'answer-ring', 'decline-ring']);

export const eventActionSchema = actionSchemaOver(notificationTargetSchema);
export type EventAction = z.infer<typeof eventActionSchema>;

export const previewSchema = z.discriminatedUnion('level', [
  z.strictObject({
    level: z.literal('sender-and-preview'),
    organizationName: textSchema(160),
    senderName: textSchema(160),
    excerpt: textSchema(500),
    senderId: uuidSchema.optional(),
    avatarUrl: secureUrlSchema.optional(),
  }),
  z.strictObject({
    level: z.literal('sender-only'),
    organizationName: textSchema(160),
    senderName: textSchema(160),
    senderId: uuidSchema.optional(),
    avatarUrl: secureUrlSchema.optional(),
  }),
  z.strictObject({ level: z.literal('organization-only'), organizationName: textSchema(160) }),
]);
export type Preview = z.infer<typeof previewSchema>;
export type PreviewLevel = Preview['level'];

export const sanitizedDisplayModelSchema = z
  .strictObject({
    kind: z.enum(['notification', 'overflow', 'ring']),
    organizationId: organizationIdSchema,
    organizationName: textSchema(160),
    groupKey: textSchema(512),
    target: scopedTargetSchema,
    preview: previewSchema,
    eventIds: z.array(uuidSchema).min(1).max(100),
    count: z.number().int().min(1).max(10000),
    actions: z.array(sanitizedActionSchema).max(5),
    expiresAt: timestampSchema.optional(),
  })
  .refine(
    (model) =>
      model.target.organizationId === model.organizationId &&
      model.actions.every((action) => action.target.organizationId === model.organizationId),
    { message: 'display model must belong to one Organization' },
  );
export type DisplayModel = z.infer<typeof sanitizedDisplayModelSchema>;
