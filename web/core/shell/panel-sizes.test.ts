import { act, renderHook } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { PANEL_SIZES_SAVE_MS, useSavedPanelLayout } from './panel-sizes';

beforeEach(() => {
  vi.useFakeTimers({ toFake: ['setTimeout', 'clearTimeout'] });
});
afterEach(() => {
  vi.useRealTimers();
});

function renderLayout(stored: readonly [number, number] = [32, 48]) {
  const save = vi.fn();
  const hook = renderHook(() => useSavedPanelLayout(['list', 'message'], () => stored, save));
  return { ...hook, save };
}

describe('saved panel sizes', () => {
  it.each([
    { stored: [32, 48] as const, expected: { list: 40, message: 60 } },
    { stored: [70, 30] as const, expected: { list: 70, message: 30 } },
  ])('restores $stored as shares of the width', ({ stored, expected }) => {
    expect(renderLayout(stored).result.current.layout).toEqual(expected);
  });

  it('saves once, the delay after the last of several changes', () => {
    const { result, save } = renderLayout();
    act(() => result.current.onLayoutChange({ list: 35, message: 65 }));
    act(() => vi.advanceTimersByTime(PANEL_SIZES_SAVE_MS - 1));
    act(() => result.current.onLayoutChange({ list: 45, message: 55 }));
    act(() => vi.advanceTimersByTime(PANEL_SIZES_SAVE_MS - 1));
    expect(save).not.toHaveBeenCalled();
    act(() => vi.advanceTimersByTime(1));
    expect(save.mock.calls).toEqual([[[45, 55]]]);
  });

  it.each([
    { name: 'a layout without both panels', finish: (hook: ReturnType<typeof renderLayout>) => hook.result.current.onLayoutChange({ list: 100 }) },
    { name: 'leaving the page', finish: (hook: ReturnType<typeof renderLayout>) => hook.unmount() },
  ])('saves nothing after $name', ({ finish }) => {
    const hook = renderLayout();
    act(() => hook.result.current.onLayoutChange({ list: 35, message: 65 }));
    act(() => finish(hook));
    act(() => vi.advanceTimersByTime(PANEL_SIZES_SAVE_MS * 2));
    expect(hook.save).not.toHaveBeenCalled();
  });
});
