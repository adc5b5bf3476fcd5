import type { NavigateFunction } from 'react-router-dom';
import { toast } from 'sonner';
import { apiErrorMessage } from '../../core/api/api-error';
import type { ComposeSeed } from '../../mail/compose/compose-seed';
import { takeTransferredAttachment } from '../../mail/compose/compose-api';
import { driveTicket } from './api';
import { transferRefusal } from './compatibility';
import type { DriveNode } from './model';

/** "ارسال با ایمیل": the file becomes a mail attachment and the compose page opens with it. */
export async function sendToMail(node: DriveNode, navigate: NavigateFunction): Promise<void> {
  const refusal = transferRefusal(node, 'mail');
  if (refusal) {
    toast.error(refusal);
    return;
  }
  try {
    const { ticket } = await driveTicket(node.id, 'mail');
    const attachment = await takeTransferredAttachment(ticket);
    const seed: ComposeSeed = { kind: 'mail-compose-seed', version: 1, attachment: { ...attachment, messageId: null } };
    navigate('/panel/compose', { state: seed });
  } catch (error) {
    toast.error(apiErrorMessage(error));
  }
}
