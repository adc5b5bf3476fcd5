import type { Migration } from "../migrate.js";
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
import { groupsSchema } from "../../people/migration.js";
import { administrationSchema } from "../../admin/migration.js";

/** In version order; a released migration is never edited, only followed by a new one. */
export const MIGRATIONS: readonly Migration[] = [coreSchema, chatSchema, notificationsSchema, changelogSchema, groupsSchema, chatToolsSchema, attachmentsSchema, driveSchema, mailSchema, mailTransferSchema, chatCallRecordsSchema, administrationSchema];
