import { describe, expect, it } from 'vitest';
import type { Adapters, Override, Policy } from './api';
import { buildMatrix, MANAGED_TIP, MANDATORY_TIP, toggledOverrides } from './matrix';

const policy = (eventKind: string, channelId: string, rest: Partial<Policy> = {}): Policy => ({
  eventKind,
  channelId,
  available: true,
  mandatory: false,
  personOverrideAllowed: true,
  defaultEnabled: true,
  ...rest,
});

const adapters: Adapters = {
  channels: [
    { id: 'desktop-stream', label: 'Desktop app', available: true },
    { id: 'email', label: 'Email', available: true },
    { id: 'sms', label: 'SMS', available: false },
    { id: 'fax', label: 'Fax', available: true },
    { id: 'pager', label: 'Pager', available: true },
  ],
  eventKinds: [
    { id: 'chat.message.received', label: 'Chat message' },
    { id: 'management.notice.created', label: 'Management notice' },
    { id: 'chat.call.rang', label: 'Incoming call' },
    { id: 'vendor.thing', label: 'Missed call' },
    { id: 'vendor.other', label: 'Something else' },
    { id: 'only.on.sms', label: 'SMS only' },
  ],
  policies: [
    policy('chat.message.received', 'desktop-stream'),
    policy('chat.message.received', 'email', { defaultEnabled: false }),
    policy('management.notice.created', 'desktop-stream', { mandatory: true }),
    policy('chat.call.rang', 'desktop-stream', { personOverrideAllowed: false, defaultEnabled: false }),
    policy('vendor.thing', 'fax'),
    policy('vendor.other', 'fax', { available: false }),
    policy('vendor.other', 'email'),
    policy('only.on.sms', 'sms'),
    policy('chat.message.received', 'pager', { available: false }),
  ],
};

const off = (eventKind: string, channelId: string): Override => ({ eventKind, channelId, enabled: false });
const on = (eventKind: string, channelId: string): Override => ({ eventKind, channelId, enabled: true });

describe('preference matrix', () => {
  it('shows available channels with a policy, and rows that have a cell in them', () => {
    const matrix = buildMatrix(adapters, []);
    expect(matrix.columns).toEqual([
      { id: 'desktop-stream', name: 'دسکتاپ', description: 'نمایش اعلان در برنامه دسکتاپ' },
      { id: 'email', name: 'ایمیل', description: 'دریافت اعلان با ایمیل' },
      { id: 'fax', name: 'Fax', description: 'دریافت اعلان از این کانال' },
    ]);
    expect(matrix.rows.map((row) => [row.eventKind, row.title, row.description])).toEqual([
      ['chat.message.received', 'پیام جدید در گفتگو', 'هنگام دریافت پیام جدید در گفتگوها از کانال‌های انتخابی مطلع شوید'],
      ['management.notice.created', 'اعلان‌های مدیریت', 'اعلان‌های مربوط به مدیریت سیستم، تغییرات دسترسی و به‌روزرسانی‌های مهم'],
      ['chat.call.rang', 'تماس ورودی', 'هنگام برقراری تماس صوتی یا تصویری ورودی مطلع شوید'],
      ['vendor.thing', 'تماس از دست رفته', 'تنظیم کانال‌های دریافت این رویداد'],
      ['vendor.other', 'Something else', 'تنظیم کانال‌های دریافت این رویداد'],
    ]);
  });

  it.each<[string, Override[], string, string, { checked: boolean; lockedReason: string | null } | 'none']>([
    ['the default when there is no override', [], 'chat.message.received', 'email', { checked: false, lockedReason: null }],
    ['the override over the default', [off('chat.message.received', 'desktop-stream')], 'chat.message.received', 'desktop-stream', { checked: false, lockedReason: null }],
    ['a mandatory cell on, whatever is stored', [off('management.notice.created', 'desktop-stream')], 'management.notice.created', 'desktop-stream', { checked: true, lockedReason: MANDATORY_TIP }],
    ['a managed cell at its default, whatever is stored', [on('chat.call.rang', 'desktop-stream')], 'chat.call.rang', 'desktop-stream', { checked: true, lockedReason: MANAGED_TIP }],
    ['no switch for an unavailable policy', [], 'vendor.other', 'fax', 'none'],
    ['no switch where there is no policy', [], 'management.notice.created', 'email', 'none'],
  ])('cell: %s', (_name, overrides, eventKind, channelId, expected) => {
    const row = buildMatrix(adapters, overrides).rows.find((r) => r.eventKind === eventKind)!;
    const cell = row.cells.find((c) => c.channelId === channelId)!;
    if (expected === 'none') expect(cell.kind).toBe('none');
    else expect(cell).toMatchObject({ kind: 'switch', ...expected });
  });

  it.each<[string, Override[], [string, string, boolean], Override[] | null]>([
    ['switching off a default-on cell stores one override', [], ['chat.message.received', 'desktop-stream', false], [off('chat.message.received', 'desktop-stream')]],
    ['switching it back to its default stores none', [off('chat.message.received', 'desktop-stream')], ['chat.message.received', 'desktop-stream', true], []],
    ['switching on a default-off cell stores it on', [], ['chat.message.received', 'email', true], [on('chat.message.received', 'email')]],
    [
      'overrides of pairs now mandatory, managed, unavailable or gone are dropped',
      [off('management.notice.created', 'desktop-stream'), on('chat.call.rang', 'desktop-stream'), off('vendor.other', 'fax'), off('gone.kind', 'email'), on('chat.message.received', 'email')],
      ['chat.message.received', 'desktop-stream', false],
      [on('chat.message.received', 'email'), off('chat.message.received', 'desktop-stream')],
    ],
    ['a mandatory cell cannot be switched', [], ['management.notice.created', 'desktop-stream', false], null],
    ['a managed cell cannot be switched', [], ['chat.call.rang', 'desktop-stream', true], null],
    ['an unavailable pair cannot be switched', [], ['vendor.other', 'fax', false], null],
  ])('toggle: %s', (_name, overrides, [eventKind, channelId, value], expected) => {
    expect(toggledOverrides(adapters, overrides, eventKind, channelId, value)).toEqual(expected);
  });
});
