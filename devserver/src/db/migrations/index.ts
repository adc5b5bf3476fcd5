import type { Migration } from "../migrate.js";
import { calendarSchema } from "../../calendar/migration.js";
import { accountSchema } from "../../account/migration.js";
import { attachmentsSchema } from "../../attachments/migration.js";
import { changelogSchema } from "../../changelog/migration.js";
import { chatSchema } from "../../chat/migration.js";
import { chatToolsSchema } from "../../chat/tools-migration.js";
import { chatCallRecordsSchema } from "../../chat/call-records-migration.js";
import { coreSchema } from "./001_core.js";
import { driveSchema } from "../../drive/migration.js";
import { notificationsSchema } from "../../notifications/migration.js";
import { mailSchema } from "../../mail/migration.js";
import { mailTransferSchema } from "../../mail/transfer-migration.js";
import { mailReminderNoticesSchema } from "../../mail/reminder-migration.js";
import { mailComposeSchema } from "../../mail/compose-migration.js";
import { groupsSchema } from "../../people/migration.js";
import { notesSchema } from "../../notes/migration.js";
import { whiteboardsSchema } from "../../whiteboards/migration.js";
import { administrationSchema } from "../../admin/migration.js";
import { driveChunksSchema } from "../../drive/chunks-migration.js";

/** In version order; a released migration is never edited, only followed by a new one. */
export const MIGRATIONS: readonly Migration[] = [
  coreSchema,
  chatSchema,
  notificationsSchema,
  changelogSchema,
  groupsSchema,
  chatToolsSchema,
  attachmentsSchema,
  driveSchema,
  mailSchema,
  mailTransferSchema,
  chatCallRecordsSchema,
  mailComposeSchema,
  calendarSchema,
  notesSchema,
  whiteboardsSchema,
  accountSchema,
  administrationSchema,
  mailReminderNoticesSchema,
  driveChunksSchema,
];
