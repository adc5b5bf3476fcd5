import type { ViewerItem } from '../../../core/viewers';
import { isDownloadable } from '../downloads';
import type { Attachment } from '../model';

/** A PDF by its type, parameters and case aside. */
export const isPdf = (attachment: Attachment) => attachment.mimeType.split(';')[0]!.trim().toLowerCase() === 'application/pdf';

const isSlide = (attachment: Attachment) => attachment.category === 'image' || attachment.category === 'video';

/** Pictures, videos and PDFs open in a viewer once they have an address and are not being uploaded. */
export const opensInViewer = (attachment: Attachment) => isDownloadable(attachment) && (isSlide(attachment) || isPdf(attachment));

/** The slides of a message: its pictures and videos that open in the viewer, in their order. */
export function slidesOf(attachments: readonly Attachment[]): ViewerItem[] {
  return attachments.filter((attachment) => isSlide(attachment) && opensInViewer(attachment)).map((attachment) => ({
    id: attachment.id,
    kind: attachment.category === 'video' ? 'video' : 'image',
    url: attachment.url!,
    name: attachment.fileName,
    poster: attachment.thumbnailUrl,
  }));
}
