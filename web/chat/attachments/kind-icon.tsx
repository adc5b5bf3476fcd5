import { FileText, Film, Image, Mic, Music } from 'lucide-react';
import type { AttachmentCategory } from './model';

const ICONS = { image: Image, video: Film, audio: Music, voice: Mic, file: FileText } as const;

/** The picture of a file's kind, drawn from the interface's icon set. */
export function AttachmentKindIcon({ category, size = 20 }: { category: AttachmentCategory; size?: number }) {
  const Icon = ICONS[category];
  return <Icon size={size} aria-hidden />;
}
