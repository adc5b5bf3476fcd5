import { z } from 'zod';
import { mailUploadSchema } from './compose-api';

/** What the drive hands the compose page in the navigation state: one file, already a mail attachment. */
export const composeSeedSchema = z.object({
  kind: z.literal('mail-compose-seed'),
  version: z.literal(1),
  attachment: mailUploadSchema.extend({ messageId: z.null() }),
});
export type ComposeSeed = z.infer<typeof composeSeedSchema>;

/** The seed in a navigation state, or null when the state is anything else. */
export function composeSeedOf(state: unknown): ComposeSeed | null {
  const parsed = composeSeedSchema.safeParse(state);
  return parsed.success ? parsed.data : null;
}
