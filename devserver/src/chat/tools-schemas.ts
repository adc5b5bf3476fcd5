import { z } from "zod";
import { limitParam } from "../pagination/limit.js";
import { uuid } from "./schemas.js";

export const NAME_MAX = 80;
export const DESCRIPTION_MAX = 280;
export const AVATAR_MAX_BYTES = 10 * 1024 * 1024;

const name = z
  .string({ error: "must be a string" })
  .trim()
  .min(1, { error: "must not be empty" })
  .max(NAME_MAX, { error: `must be at most ${NAME_MAX} characters` });
const description = z
  .string({ error: "must be a string" })
  .trim()
  .max(DESCRIPTION_MAX, { error: `must be at most ${DESCRIPTION_MAX} characters` })
  .nullable();

export const createConversationBody = z.discriminatedUnion(
  "type",
  [
    z.strictObject({ type: z.literal("direct"), userId: uuid }),
    z.strictObject({
      type: z.enum(["group", "channel"]),
      name,
      description: description.optional(),
      memberIds: z.array(uuid, { error: "must be an array of UUIDs" }).max(500).default([]),
      isOfficial: z.boolean({ error: "must be a boolean" }).optional(),
    }),
  ],
  { error: 'type must be "direct", "group" or "channel"' },
);

export const updateConversationBody = z
  .strictObject({
    name: name.optional(),
    description: description.optional(),
    isOfficial: z.boolean({ error: "must be a boolean" }).optional(),
  })
  .refine((body) => Object.keys(body).length > 0, { error: "must change at least one field", path: [] });

export const memberParams = z.object({ id: uuid, userId: uuid });
export const addMemberBody = z.strictObject({
  userId: uuid,
  role: z.enum(["admin", "member"], { error: 'must be "admin" or "member"' }).default("member"),
});

export const forwardBody = z.strictObject({
  sourceIds: z.array(uuid, { error: "must be an array of UUIDs" }).min(1, { error: "must not be empty" }).max(100),
});

export const searchQuery = z.object({
  q: z.string({ error: "must be a string" }).trim().min(1, { error: "must not be empty" }).max(200),
  conversationId: uuid,
  cursor: z.string().min(1).optional(),
  limit: limitParam,
});
