import { captionHtml } from '../../chat/attachments/file-send';
import { persianNumber } from '../../core/format/persian-number';
import type { DriveNode } from './model';

export const OFFLINE_TRANSFER = 'برای انتقال فایل به اینترنت متصل شوید';
export const SENT_TITLE = 'فایل فرستاده شد';
export const OPEN_CONVERSATION = 'مشاهده گفتگو';

export interface SendToChatDeps {
  online(): boolean;
  ticket(nodeId: string): Promise<{ ticket: string }>;
  /** Turns the ticket into a chat attachment; answers its id. */
  takeOver(ticket: string): Promise<{ id: string }>;
  post(conversationId: string, body: { content: string; attachmentIds: string[] }): Promise<unknown>;
  deleteAttachment(id: string): Promise<unknown>;
}

export interface SendToChatResult {
  delivered: string[];
  failed: string[];
}

/**
 * Sends a drive file into each conversation in turn: a ticket, the attachment made from it,
 * the introduction as a message of its own (when there is one), then the file in an empty
 * message. A conversation that fails has its attachment deleted and does not stop the others.
 */
export async function sendFileToChats(
  node: DriveNode,
  conversationIds: readonly string[],
  introduction: string,
  deps: SendToChatDeps,
): Promise<SendToChatResult> {
  if (!deps.online()) throw new Error(OFFLINE_TRANSFER);
  const result: SendToChatResult = { delivered: [], failed: [] };
  const intro = captionHtml(introduction);
  for (const conversationId of conversationIds) {
    let attachmentId: string | null = null;
    try {
      const { ticket } = await deps.ticket(node.id);
      attachmentId = (await deps.takeOver(ticket)).id;
      if (intro) await deps.post(conversationId, { content: intro, attachmentIds: [] });
      await deps.post(conversationId, { content: '', attachmentIds: [attachmentId] });
      result.delivered.push(conversationId);
    } catch (error) {
      console.warn('Send drive file to chat error:', error);
      if (attachmentId) await deps.deleteAttachment(attachmentId).catch(() => {});
      result.failed.push(conversationId);
    }
  }
  return result;
}

/** The report: what was delivered (with the count) and what failed. */
export function sendReport({ delivered, failed }: SendToChatResult): { success: string | null; error: string | null } {
  return {
    success: delivered.length > 0 ? `${SENT_TITLE} (${persianNumber(delivered.length)} گفتگو)` : null,
    error: failed.length > 0 ? `فرستادن به ${persianNumber(failed.length)} گفتگو ناموفق بود` : null,
  };
}
