import { z } from 'zod';

/** A board as the list shows it (no scene). */
export const boardSummarySchema = z
  .object({
    id: z.string().min(1),
    title: z.string(),
    updatedAt: z.string(),
    thumbnailUrl: z.string().min(1).optional(),
  })
  .loose();

/** A board with its scene; the scene is the editor's own JSON object. */
export const boardSchema = boardSummarySchema.extend({ content: z.unknown() });

export const boardPageSchema = z.object({
  items: z.array(boardSummarySchema),
  pageInfo: z.object({ total: z.number().int().nonnegative() }).loose(),
});

export type BoardSummary = z.infer<typeof boardSummarySchema>;
export type Board = z.infer<typeof boardSchema>;
export type BoardPage = z.infer<typeof boardPageSchema>;

/** What the list and editor call a board without a title. */
export const UNTITLED = 'بوم';
