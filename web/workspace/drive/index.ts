/** The drive ("فضای من"): its calls, cached lists, transfer rules, and the dialogs chat and mail open. */
import { lazy } from 'react';

/** The file picker for chat and mail; its code loads on first use. */
export const DriveFilePicker = lazy(() => import('./picker-dialog').then((module) => ({ default: module.DriveFilePicker })));
/** The "ذخیره در فضای من" dialog; its code loads on first use. */
export const SaveToDriveDialog = lazy(() => import('./save-dialog').then((module) => ({ default: module.SaveToDriveDialog })));

export type { DriveFilePickerProps } from './picker-dialog';
export type { SaveToDriveDialogProps } from './save-dialog';
export type { TransferFailure } from './transfer';
export type { DriveNode, SaveableAttachment, TransferDestination } from './model';
export { transferRefusal } from './compatibility';
export { driveKeys, refreshDrive } from './queries';
