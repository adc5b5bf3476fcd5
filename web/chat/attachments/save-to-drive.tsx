import { Suspense, useState } from 'react';
import { SaveToDriveDialog, type SaveableAttachment } from '../../workspace/drive';
import type { Message } from '../model';
import { attachmentTicket } from './api';
import { attachmentsOf } from './model';

/** The message's attachments that are on the server (not local placeholders), as the drive saves them. */
export function saveableAttachments(message: Pick<Message, 'attachments'>): SaveableAttachment[] {
  return attachmentsOf(message.attachments)
    .filter((attachment) => attachment._localId === undefined && attachment._uploadStatus === undefined)
    .map(({ id, fileName, fileSize, mimeType }) => ({ id, fileName, sizeBytes: fileSize, mimeType, source: 'chat' }));
}

const chatTicket = async (item: SaveableAttachment) => (await attachmentTicket(item.id, 'drive')).ticket;

/** "ذخیره در فضای من" on a message with saveable attachments, opening the drive's save dialog. */
export function SaveToDriveAction({ message }: { message: Message }) {
  const [items, setItems] = useState<SaveableAttachment[] | null>(null);
  const saveable = saveableAttachments(message);
  if (saveable.length === 0) return null;
  return (
    <>
      <button type="button" onClick={() => setItems(saveable)}>
        ذخیره در فضای من
      </button>
      {items && (
        <Suspense fallback={null}>
          <SaveToDriveDialog open items={items} ticketFor={chatTicket} onOpenChange={(open) => !open && setItems(null)} />
        </Suspense>
      )}
    </>
  );
}
