import { z } from 'zod';

export const NODE_CATEGORIES = ['image', 'audio', 'video', 'docx', 'excel', 'pdf', 'other'] as const;
export type NodeCategory = (typeof NODE_CATEGORIES)[number];

/** A file or folder of the person's drive. */
export const driveNodeSchema = z.object({
  id: z.string(),
  kind: z.enum(['file', 'folder']),
  name: z.string(),
  parentId: z.string().nullable().catch(null).default(null),
  category: z.enum(NODE_CATEGORIES).catch('other').default('other'),
  sizeBytes: z.number().nonnegative().catch(0).default(0),
  mimeType: z.string().nullable().catch(null).default(null),
  previewUrl: z.string().nullable().catch(null).default(null),
  updatedAt: z.string().nullable().catch(null).default(null),
});
export type DriveNode = z.infer<typeof driveNodeSchema>;

export const nodePageSchema = z.object({
  items: z.array(driveNodeSchema),
  pageInfo: z.object({ total: z.number().int().nonnegative() }).loose(),
});
export type NodePage = z.infer<typeof nodePageSchema>;

/** One step of a folder's path, as a folder record or just its name. */
const pathStep = z.union([z.string(), z.object({ name: z.string() }).loose().transform((step) => step.name)]);

/**
 * A folder found by name with the names of the folders from the root's first child down to it;
 * a path given as one text is split at its slashes.
 */
export const foundFolderSchema = z
  .object({
    id: z.string(),
    name: z.string(),
    path: z.union([z.array(pathStep), z.string()]).optional(),
  })
  .loose()
  .transform(({ id, name, path }) => {
    const steps = typeof path === 'string' ? path.split('/').map((step) => step.trim()).filter(Boolean) : (path ?? []);
    return { id, name, path: steps.length > 0 && steps[steps.length - 1] === name ? steps : [...steps, name] };
  });
export type FoundFolder = z.infer<typeof foundFolderSchema>;

export const folderSearchSchema = z.object({ items: z.array(foundFolderSchema) }).loose();
export const ticketSchema = z.object({ ticket: z.string().min(1) }).loose();
export const savedFilesSchema = z.object({ items: z.array(driveNodeSchema) }).loose();

/** Where drive files are taken to. */
export type TransferDestination = 'chat' | 'mail';

/** An attachment of a chat or mail message that can be saved into the drive. */
export interface SaveableAttachment {
  id: string;
  fileName: string;
  sizeBytes: number;
  mimeType: string;
  source: 'chat' | 'mail';
}

/** The folder files are saved into: null is the root. */
export interface ChosenFolder {
  id: string | null;
  /** Folder names from the root's first child down to the folder (empty at the root). */
  path: string[];
}

export const breadcrumbSchema = z.object({ nodes: z.array(driveNodeSchema) }).loose();

export const driveUsageSchema = z
  .object({
    usedBytes: z.number().nonnegative(),
    quotaBytes: z.number().nonnegative(),
    byCategory: z.record(z.string(), z.number().nonnegative()).catch({}).default({}),
  })
  .loose();
export type DriveUsage = z.infer<typeof driveUsageSchema>;

export const shareLinkSchema = z.object({ url: z.string().min(1), expiresAt: z.string().nullable().catch(null).default(null) }).loose();
export type ShareLink = z.infer<typeof shareLinkSchema>;

/** Category labels, in the order the usage bar shows them. */
export const CATEGORY_LABELS: Record<NodeCategory, string> = {
  image: 'تصاویر',
  audio: 'صدا',
  video: 'ویدیو',
  docx: 'Word',
  excel: 'Excel',
  pdf: 'PDF',
  other: 'سایر',
};

export const ROOT_LABEL = 'فضای من';

/** "فضای من" and the folder names, joined with " / ". */
export const folderPathLabel = (path: readonly string[]) => [ROOT_LABEL, ...path].join(' / ');
