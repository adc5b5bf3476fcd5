import { afterEach, describe, expect, it, vi } from 'vitest';
import { followLayout, NARROW_MAX_WIDTH_PX } from './layout';

/** A window whose width can be changed, as matchMedia reports it. */
function fakeWindowWidth(width: number) {
  const listeners = new Set<() => void>();
  let current = width;
  vi.stubGlobal('matchMedia', (query: string) => {
    const limit = Number(/max-width: (\d+)px/.exec(query)![1]);
    return {
      get matches() {
        return current <= limit;
      },
      addEventListener: (_: string, listener: () => void) => listeners.add(listener),
      removeEventListener: (_: string, listener: () => void) => listeners.delete(listener),
    };
  });
  return (next: number) => {
    current = next;
    listeners.forEach((listener) => listener());
  };
}

describe('the layout of the window', () => {
  afterEach(() => vi.unstubAllGlobals());

  it('follows the one breakpoint as the window is resized, until stopped', () => {
    const resize = fakeWindowWidth(1366);
    const root = document.createElement('html');
    const stop = followLayout(root);
    expect(root.dataset.layout).toBe('wide');
    resize(NARROW_MAX_WIDTH_PX);
    expect(root.dataset.layout).toBe('narrow');
    resize(NARROW_MAX_WIDTH_PX + 1);
    expect(root.dataset.layout).toBe('wide');
    stop();
    resize(800);
    expect(root.dataset.layout).toBe('wide');
  });
});
