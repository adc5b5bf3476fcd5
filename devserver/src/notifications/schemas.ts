import { z } from "zod";

export const alertListQuery = z.strictObject({
  limit: z.coerce
    .number()
    .int({ message: "limit must be a whole number" })
    .min(1, { message: "limit must be at least 1" })
    .max(100, { message: "limit must be at most 100" })
    .default(50),
});

export const alertIdParams = z.strictObject({ id: z.uuid({ message: "must be a UUID" }) });

export const markReadBody = z.strictObject({ read: z.literal(true) });
