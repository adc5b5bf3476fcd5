import { useCallback } from 'react';
import { toast } from 'sonner';
import { useChatSocket } from '../chat-context';
import type { Message } from '../model';
import { deleteAttachment, postMessageWithAttachments } from './api';
import { FileSend, OFFLINE_REFUSAL, type FileSendDeps } from './file-send';
import { useFileSends } from './file-sends';
import type { PrepareIntent } from './model';
import { prepare } from './prepare';
import { uploadAttachment } from './upload';

export interface SendAttachmentsInput {
  files: { file: File; intent: PrepareIntent }[];
  caption: string;
  replyTo: Message | null;
}

/**
 * The file-send dialog's send: refused offline, otherwise an optimistic message with a
 * placeholder per file, the uploads, and the message once every file is uploaded.
 */
export function useSendAttachments(conversationId: string): (input: SendAttachmentsInput) => FileSend | null {
  const { deps } = useChatSocket();
  const sends = useFileSends();
  return useCallback(
    (input: SendAttachmentsInput) => {
      if (!deps.isOnline()) {
        toast.error(OFFLINE_REFUSAL);
        return null;
      }
      const sendDeps: FileSendDeps = {
        client: deps.client,
        userId: deps.userId,
        sender: deps.sender,
        isOnline: deps.isOnline,
        prepare,
        upload: uploadAttachment,
        deleteAttachment,
        postMessage: postMessageWithAttachments,
        toastError: (message) => toast.error(message),
        objectUrls: { create: (blob) => URL.createObjectURL(blob), revoke: (url) => URL.revokeObjectURL(url) },
        later: (run, ms) => setTimeout(run, ms),
        now: () => new Date(),
      };
      const send = new FileSend(sendDeps, { conversationId, ...input });
      sends.add(send);
      void send.start();
      return send;
    },
    [deps, sends, conversationId],
  );
}
