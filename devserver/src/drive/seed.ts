import { randomUUID } from "node:crypto";
import type { DevserverContext } from "../context.js";
import type { SeedOrganization } from "../seed/demo-data.js";
import { DriveRepository } from "./repository.js";
import { samplePdf, samplePng } from "./sample-files.js";

export const SEED_FOLDER_NAME = "اسناد";
export const SEED_PDF_NAME = "راهنما.pdf";
export const SEED_PNG_NAME = "نمونه.png";

/**
 * A small drive for every seeded person whose drive is empty: the folder "اسناد" holding a
 * one-page PDF, and a PNG picture at the root, so pickers and tests have files to choose.
 */
export function seedDrives(ctx: DevserverContext, organizations: readonly SeedOrganization[]): void {
  const nodes = new DriveRepository(ctx.db);
  const pdf = samplePdf(["BraxoDesk", "A sample document of the demo drive."]);
  const png = samplePng();
  const now = ctx.nowIso();
  ctx.db.transaction(() => {
    for (const org of organizations) {
      for (const person of org.people) {
        const user = ctx.users.findByEmail(org.id, `${person.local}@${org.id}`);
        if (!user || nodes.hasNodes(user.id)) continue;
        const owner = { organizationId: org.id, ownerId: user.id };
        const folderId = randomUUID();
        nodes.insert({ ...owner, id: folderId, parentId: null, name: SEED_FOLDER_NAME }, now);
        const pdfFile = { source: { bytes: pdf }, mimeType: "application/pdf", category: "pdf" as const };
        nodes.insert({ ...owner, id: randomUUID(), parentId: folderId, name: SEED_PDF_NAME, file: pdfFile }, now);
        const pngFile = { source: { bytes: png }, mimeType: "image/png", category: "image" as const };
        nodes.insert({ ...owner, id: randomUUID(), parentId: null, name: SEED_PNG_NAME, file: pngFile }, now);
      }
    }
  })();
}
