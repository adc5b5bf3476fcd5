import { describe, expect, it } from 'vitest';
import { pageHeading } from './account-pages';
import { currentModule } from './workspace-modules';

describe('current module', () => {
  it.each<[string, string | null]>([
    ['/panel/chat', 'chat'],
    ['/panel/chat/abc', 'chat'],
    ['/panel/compose', 'messages'],
    ['/panel/messages', 'messages'],
    ['/panel/calendar', 'calendar'],
    ['/panel/calendar/2026', null],
    ['/panel/whiteboard/b1', 'whiteboard'],
    ['/panel/files', 'files'],
    ['/panel/assistant/s1', 'assistant'],
    ['/panel', null],
  ])('%s → %s', (path, key) => {
    expect(currentModule(path)?.key ?? null).toBe(key);
  });
});

describe('page headings', () => {
  it.each<[string, string | null]>([
    ['/account/users', 'کاربران'],
    ['/account/unknown', 'حساب کاربری'],
    ['/panel/messages/inbox/1', 'پیام‌ها'],
    ['/panel/chat', 'پنل'],
    ['/about', null],
  ])('%s → %s', (path, title) => {
    expect(pageHeading(path)?.title ?? null).toBe(title);
  });
});
