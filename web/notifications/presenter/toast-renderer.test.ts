import { afterEach, describe, expect, it, vi } from 'vitest';
import { createToastRenderer } from './toast-renderer';

type Invoke = (command: string, args?: Record<string, unknown>) => Promise<unknown>;

function withHost(invoke: Invoke) {
  const calls: Array<[string, Record<string, unknown> | undefined]> = [];
  window.braxoHost = {
    invoke: vi.fn(async (command: string, args?: Record<string, unknown>) => {
      calls.push([command, args]);
      return invoke(command, args);
    }),
    listen: () => () => {},
  };
  return calls;
}

afterEach(() => {
  delete window.braxoHost;
  vi.restoreAllMocks();
});

describe('createToastRenderer', () => {
  it('closes the toast window for good, so the next create loads a fresh page', async () => {
    const calls = withHost(async () => null);
    const renderer = createToastRenderer();
    expect(await renderer.create('bottom-right', 'light')).toBe('created');
    await renderer.destroy();
    expect(await renderer.create('bottom-right', 'light')).toBe('created');
    expect(calls.map(([command]) => command)).toEqual([
      'shell:webview.create_webview_window',
      'shell:window.close',
      'shell:webview.create_webview_window',
    ]);
    expect(calls[1]?.[1]).toEqual({ label: 'braxo-toast' });
  });

  it('rejects and logs when the shell refuses to close the window, instead of going on as if it had', async () => {
    const refusal = 'shell:window.close on window braxo-toast not allowed for window notification-service';
    withHost(async (command) => {
      if (command === 'shell:window.close') throw refusal;
      return null;
    });
    const logged = vi.spyOn(console, 'error').mockImplementation(() => {});
    const renderer = createToastRenderer();
    await renderer.create('bottom-right', 'dark');
    await expect(renderer.destroy()).rejects.toBe(refusal);
    expect(logged).toHaveBeenCalledWith('Close toast window error:', refusal);
  });

  it('reuses a window an earlier service page left', async () => {
    withHost(async () => {
      throw 'a window labelled braxo-toast already exists';
    });
    expect(await createToastRenderer().create('top-right', 'light')).toBe('reused');
  });
});
