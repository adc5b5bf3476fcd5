import type { FastifyInstance } from "fastify";
import { highlightRoutes } from "./highlights.js";
import { stickyNoteRoutes } from "./sticky-notes.js";

/** Sticky notes (per person) and highlights (per organization, shown by group). */
export async function notesPlugin(app: FastifyInstance): Promise<void> {
  await stickyNoteRoutes(app);
  await highlightRoutes(app);
}
