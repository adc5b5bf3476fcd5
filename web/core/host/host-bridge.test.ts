import { afterEach, describe, expect, it, vi } from 'vitest';
import { z } from 'zod';
import { invokeHost, isDesktopEnvironment, listenHost, type HostBridge } from './host-bridge';

function installBridge(bridge: HostBridge) {
  window.braxoHost = bridge;
}

afterEach(() => {
  delete window.braxoHost;
});

describe('host bridge', () => {
  it('recognises the desktop environment by the bridge on the window', () => {
    expect(isDesktopEnvironment()).toBe(false);
    installBridge({ invoke: vi.fn(), listen: vi.fn() });
    expect(isDesktopEnvironment()).toBe(true);
  });

  it('rejects an answer of the wrong shape', async () => {
    installBridge({ invoke: vi.fn().mockResolvedValue({ unexpected: true }), listen: vi.fn() });
    await expect(invokeHost('read_active_notification_organization', {}, z.string().nullable())).rejects.toThrow();
  });

  it('passes the host error string through', async () => {
    installBridge({
      invoke: vi.fn().mockRejectedValue('notification profile mutation denied for this window'),
      listen: vi.fn(),
    });
    await expect(invokeHost('upsert_notification_profile', {}, z.null())).rejects.toBe(
      'notification profile mutation denied for this window',
    );
  });

  it('drops event payloads the schema refuses', () => {
    let deliver: (payload: unknown) => void = () => {};
    installBridge({
      invoke: vi.fn(),
      listen: (_event, handler) => {
        deliver = handler;
        return () => {};
      },
    });
    const seen: number[] = [];
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => {});
    listenHost('braxo:test', z.object({ version: z.literal(1) }), (value) => seen.push(value.version));
    deliver({ version: 2 });
    deliver({ version: 1 });
    expect(seen).toEqual([1]);
    expect(warn).toHaveBeenCalledWith('Host event error: dropped malformed braxo:test payload');
  });
});
