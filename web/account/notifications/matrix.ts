import type { Adapters, Override, Policy } from './api';

/** Known event kinds: the row's title and description. */
const KNOWN_KINDS: Record<string, { title: string; description: string }> = {
  'management.notice.created': { title: 'اعلان‌های مدیریت', description: 'اعلان‌های مربوط به مدیریت سیستم، تغییرات دسترسی و به‌روزرسانی‌های مهم' },
  'mail.message.received': { title: 'اعلان برای پیام جدید', description: 'هنگام دریافت یک پیام پستی جدید از کانال‌های انتخابی مطلع شوید' },
  'mail.reply.received': { title: 'اعلان برای پاسخ جدید', description: 'هنگام دریافت پاسخ پستی جدید از کانال‌های انتخابی مطلع شوید' },
  'mail.reminder.due': { title: 'اعلان برای یادآوری', description: 'یادآوری‌های سررسید‌شده را از کانال‌های انتخابی دریافت کنید' },
  'calendar.event.shared': { title: 'اعلان برای اشتراک تاریخ', description: 'هنگام اشتراک یک تاریخ با شما مطلع شوید' },
  'chat.message.received': { title: 'پیام جدید در گفتگو', description: 'هنگام دریافت پیام جدید در گفتگوها از کانال‌های انتخابی مطلع شوید' },
  'chat.message.mentioned': { title: 'منشن و اشاره در گفتگو', description: 'هنگامی که کاربری در پیام‌ها به شما اشاره می‌کند مطلع شوید' },
  'chat.thread.replied': { title: 'پاسخ در رشته‌گفتگو (ترد)', description: 'هنگام ارسال پاسخ جدید در رشته‌گفتگوهای مرتبط با شما' },
  'chat.group.invited': { title: 'دعوت به گفتگو یا گروه', description: 'هنگامی که به گفتگو یا گروه جدیدی دعوت می‌شوید مطلع شوید' },
  'chat.call.rang': { title: 'تماس ورودی', description: 'هنگام برقراری تماس صوتی یا تصویری ورودی مطلع شوید' },
  'chat.call.missed': { title: 'تماس از دست رفته', description: 'اطلاعرسانی تماس‌های صوتی یا تصویری که پاسخ داده نشده‌اند' },
};

/** Server labels of kinds the table above does not know. */
const KIND_LABELS: Record<string, string> = {
  'New mail message': 'اعلان برای پیام جدید',
  'Mail reply': 'اعلان برای پاسخ جدید',
  'Mail reminder': 'اعلان برای یادآوری',
  'Shared calendar event': 'اشتراک‌گذاری رویداد تقویم',
  'Chat message': 'پیام جدید در گفتگو',
  'Chat mention': 'منشن و اشاره در گفتگو',
  'Thread reply': 'پاسخ در رشته‌گفتگو (ترد)',
  'Conversation invitation': 'دعوت به گفتگو یا گروه',
  'Incoming call': 'تماس ورودی',
  'Missed call': 'تماس از دست رفته',
  'Management notice': 'اعلان‌های مدیریت',
};

const KNOWN_CHANNELS: Record<string, { name: string; description: string }> = {
  'desktop-stream': { name: 'دسکتاپ', description: 'نمایش اعلان در برنامه دسکتاپ' },
  'browser-stream': { name: 'مرورگر', description: 'نمایش اعلان در مرورگر' },
  messenger: { name: 'پیام‌رسان', description: 'دریافت اعلان‌ها در حساب‌های پیام‌رسان متصل' },
  email: { name: 'ایمیل', description: 'دریافت اعلان با ایمیل' },
  sms: { name: 'پیامک', description: 'دریافت اعلان با پیامک' },
};

export const MANDATORY_TIP = 'ارسال این اعلان الزامی است.';
export const MANAGED_TIP = 'این گزینه توسط سامانه مدیریت می‌شود.';

export interface MatrixColumn {
  id: string;
  name: string;
  description: string;
}

export type MatrixCell =
  | { kind: 'none'; channelId: string }
  | {
      kind: 'switch';
      key: string;
      eventKind: string;
      channelId: string;
      checked: boolean;
      /** Why the person cannot change it, or null. */
      lockedReason: string | null;
    };

export interface MatrixRow {
  eventKind: string;
  title: string;
  description: string;
  cells: MatrixCell[];
}

export interface Matrix {
  columns: MatrixColumn[];
  rows: MatrixRow[];
}

export const cellKey = (eventKind: string, channelId: string) => `${eventKind}:${channelId}`;

function availablePolicy(adapters: Adapters, eventKind: string, channelId: string): Policy | undefined {
  return adapters.policies.find((p) => p.available && p.eventKind === eventKind && p.channelId === channelId);
}

const overridable = (policy: Policy | undefined): policy is Policy =>
  policy !== undefined && policy.available && policy.personOverrideAllowed && !policy.mandatory;

/** What a cell shows: on when mandatory, else the person's override, else the default. */
export function cellValue(policy: Policy, overrides: readonly Override[]): boolean {
  if (policy.mandatory) return true;
  const override = overrides.find((o) => o.eventKind === policy.eventKind && o.channelId === policy.channelId);
  return override ? override.enabled : policy.defaultEnabled;
}

/** The matrix of event kinds × channels the page shows. */
export function buildMatrix(adapters: Adapters, overrides: readonly Override[]): Matrix {
  const columns = adapters.channels
    .filter((channel) => channel.available && adapters.policies.some((p) => p.available && p.channelId === channel.id))
    .map((channel) => ({
      id: channel.id,
      name: KNOWN_CHANNELS[channel.id]?.name ?? channel.label,
      description: KNOWN_CHANNELS[channel.id]?.description ?? 'دریافت اعلان از این کانال',
    }));
  const rows = adapters.eventKinds
    .filter((kind) => columns.some((column) => availablePolicy(adapters, kind.id, column.id)))
    .map((kind): MatrixRow => {
      const known = KNOWN_KINDS[kind.id];
      return {
        eventKind: kind.id,
        title: known?.title ?? KIND_LABELS[kind.label] ?? kind.label,
        description: known?.description ?? 'تنظیم کانال‌های دریافت این رویداد',
        cells: columns.map((column): MatrixCell => {
          const policy = availablePolicy(adapters, kind.id, column.id);
          if (!policy) return { kind: 'none', channelId: column.id };
          return {
            kind: 'switch',
            key: cellKey(kind.id, column.id),
            eventKind: kind.id,
            channelId: column.id,
            checked: cellValue(policy, overrides),
            lockedReason: policy.mandatory ? MANDATORY_TIP : policy.personOverrideAllowed ? null : MANAGED_TIP,
          };
        }),
      };
    });
  return { columns, rows };
}

/**
 * The overrides after switching a cell to `value`, or null when the cell cannot be switched.
 * Overrides of pairs that are no longer overridable are dropped, and a cell set back to its
 * default keeps no override at all.
 */
export function toggledOverrides(adapters: Adapters, overrides: readonly Override[], eventKind: string, channelId: string, value: boolean): Override[] | null {
  const policy = availablePolicy(adapters, eventKind, channelId);
  if (!overridable(policy)) return null;
  const kept = overrides.filter(
    (o) => overridable(availablePolicy(adapters, o.eventKind, o.channelId)) && !(o.eventKind === eventKind && o.channelId === channelId),
  );
  return value === policy.defaultEnabled ? kept : [...kept, { eventKind, channelId, enabled: value }];
}
