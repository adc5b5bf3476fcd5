import { describe, expect, it } from 'vitest';
import { matchesSearch, pageOf } from '../../core/lists';
import type { ApiKey } from './api';
import { keyDate, keySearchFields, offeredPermissions, statusText } from './key-texts';

const key = (index: number): ApiKey => ({
  id: `k${index}`,
  name: `کلید ${index}`,
  description: null,
  keyPrefix: `brx_${String(index).padStart(8, '0')}`,
  maskedKey: `brx_${String(index).padStart(8, '0')}••••`,
  permissions: ['read'],
  status: 'active',
  createdAt: null,
  lastUsedAt: null,
  expiresAt: null,
});

describe('API key texts', () => {
  it.each([
    ['user', ['خواندن', 'نوشتن', 'حذف']],
    [null, ['خواندن', 'نوشتن', 'حذف']],
    ['admin', ['خواندن', 'نوشتن', 'حذف', 'انتشار تغییرات', 'مدیریت']],
  ])('role %s is offered %j', (role, labels) => {
    expect(offeredPermissions(role).map((p) => p.label)).toEqual(labels);
  });

  it.each([
    ['active', 'فعال'],
    ['expired', 'منقضی'],
    ['revoked', 'لغو شده'],
    ['suspended', 'لغو شده'],
  ])('status %s reads %s', (status, text) => {
    expect(statusText(status).text).toBe(text);
  });

  it.each([
    ['a timestamp', '2026-03-21T08:00:00.000Z', '۱ فروردین ۱۴۰۵'],
    ['none', null, '-'],
    ['garbage', 'soon', '-'],
  ])('date of %s', (_name, value, text) => {
    expect(keyDate(value)).toBe(text);
  });

  it('shows 21 keys on three pages, and a prefix search on page 1 of its matches', () => {
    const keys = Array.from({ length: 21 }, (_, index) => key(index + 1));
    expect(pageOf(keys, 1).pages).toBe(3);
    const found = keys.filter((k) => matchesSearch(' BRX_0000002', keySearchFields(k)));
    expect(found.map((k) => k.id)).toEqual(['k20', 'k21']);
    expect(pageOf(found, 3)).toMatchObject({ page: 1, pages: 1 });
  });
});
