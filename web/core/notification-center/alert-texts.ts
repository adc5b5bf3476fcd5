/** The kinds with a badge of their own; every other kind shows the generic one. */
const KIND_BADGES: Record<string, string> = {
  'mail.reply.received': 'پاسخ جدید',
  'mail.reminder.due': 'یادآور',
  'calendar.event.shared': 'تاریخ به اشتراک گذاشته‌شده',
  'chat.group.invited': 'دعوت به گفتگو',
  'chat.call.missed': 'تماس ازدست‌رفته',
};

export const GENERIC_BADGE = 'پیام جدید';

/** The server's English titles of known kinds, shown in Persian. */
const TITLE_REPLACEMENTS: Record<string, [english: string, persian: string]> = {
  'mail.reminder.due': ['Reminder', 'یادآور'],
  'chat.group.invited': ['Conversation invitation', 'دعوت به گفتگو'],
  'chat.call.missed': ['Missed call', 'تماس ازدست‌رفته'],
};

export function badgeFor(kind: string): { kind: string; label: string } {
  const label = KIND_BADGES[kind];
  return label ? { kind, label } : { kind: 'generic', label: GENERIC_BADGE };
}

export function displayTitle(kind: string, title: string): string {
  const replacement = TITLE_REPLACEMENTS[kind];
  return replacement && replacement[0] === title ? replacement[1] : title;
}
