import { describe, expect, it, vi } from 'vitest';
import { overlayFontPx, overlayLabel, publishUnreadBadge } from './unread-badge';

describe('the unread badge', () => {
  it.each([
    { count: 0, label: '', fontPx: 18 },
    { count: 7, label: '7', fontPx: 18 },
    { count: 42, label: '42', fontPx: 14 },
    { count: 99, label: '99', fontPx: 14 },
    { count: 150, label: '99+', fontPx: 11 },
  ])('labels $count as "$label" in $fontPx px', ({ count, label, fontPx }) => {
    expect(overlayLabel(count)).toBe(label);
    expect(overlayFontPx(label)).toBe(fontPx);
  });

  it.each([
    { count: 150, badge: 150 },
    { count: 0, badge: null },
  ])('sets the dock badge to $badge for $count unread, and clears the overlay when there is nothing to draw', async ({ count, badge }) => {
    const invoke = vi.fn(async (_command: string, _args: unknown) => null);
    await publishUnreadBadge(count, invoke as never);
    expect(invoke.mock.calls.map(([command, args]) => [command, args])).toEqual([
      ['shell:window.set_badge_count', { count: badge }],
      // jsdom has no canvas, so even a positive count has no picture here.
      ['shell:window.set_overlay_icon', { icon: null }],
    ]);
  });
});
