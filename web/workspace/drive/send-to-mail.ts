import type { NavigateFunction } from 'react-router-dom';
import { toast } from 'sonner';
import { apiErrorMessage } from '../../core/api/api-error';
import type { ComposeSeed } from '../../mail/compose/compose-seed';
import { takeTransferredAttachment } from '../../mail/compose/compose-api';
import { driveTicket } from './api';
import { transferRefusal } from './compatibility';
import { OFFLINE_TRANSFER_REFUSAL } from './save';
import type { DriveNode } from './model';

export const PREPARING_MAIL_TEXT = 'در حال آماده‌سازی فایل برای پیام‌ها…';

/** One file is made ready for mail at a time: a second click meanwhile does nothing. */
let preparing = false;

/**
 * "ارسال با ایمیل": the file becomes a mail attachment and the compose page opens with it; one
 * at a time, only online, with a progress text meanwhile.
 */
export async function sendToMail(node: DriveNode, navigate: NavigateFunction, online: () => boolean = () => navigator.onLine): Promise<void> {
  if (preparing) return;
  const refusal = transferRefusal(node, 'mail');
  if (refusal) {
    toast.error(refusal);
    return;
  }
  if (!online()) {
    toast.error(OFFLINE_TRANSFER_REFUSAL);
    return;
  }
  preparing = true;
  const progress = toast.loading(PREPARING_MAIL_TEXT);
  try {
    const { ticket } = await driveTicket(node.id, 'mail');
    const attachment = await takeTransferredAttachment(ticket);
    const seed: ComposeSeed = { kind: 'mail-compose-seed', version: 1, attachment: { ...attachment, messageId: null } };
    navigate('/panel/compose', { state: seed });
  } catch (error) {
    toast.error(apiErrorMessage(error));
  } finally {
    preparing = false;
    toast.dismiss(progress);
  }
}
