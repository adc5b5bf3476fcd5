import type { Preview, PreviewLevel } from '../ipc/notification-model';

export const PREVIEW_ORDER: Record<PreviewLevel, number> = {
  'organization-only': 0,
  'sender-only': 1,
  'sender-and-preview': 2,
};

export function lowerLevel(a: PreviewLevel, b: PreviewLevel): PreviewLevel {
  return PREVIEW_ORDER[a] <= PREVIEW_ORDER[b] ? a : b;
}

/** The preview cut down to a level; never raised above what it carries. */
export function reducePreview(preview: Preview, level: PreviewLevel | undefined): Preview {
  if (!level || PREVIEW_ORDER[level] >= PREVIEW_ORDER[preview.level]) return preview;
  if (level === 'organization-only') return { level, organizationName: preview.organizationName };
  const sender = preview as Extract<Preview, { senderName: string }>;
  return {
    level: 'sender-only',
    organizationName: sender.organizationName,
    senderName: sender.senderName,
    ...(sender.senderId ? { senderId: sender.senderId } : {}),
    ...(sender.avatarUrl ? { avatarUrl: sender.avatarUrl } : {}),
  };
}
