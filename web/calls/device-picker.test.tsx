import { render, renderHook, screen, waitFor, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { describe, expect, it, vi } from 'vitest';
import { DeviceMenuItems, DevicePicker, type PickerPort, useMediaDevices } from './device-picker';
import type { DeviceKind, DeviceLists } from './devices';

const toastError = vi.hoisted(() => vi.fn());
vi.mock('sonner', () => ({ toast: { error: toastError } }));

const LISTS: DeviceLists = {
  audioinput: [
    { id: 'default', name: 'USB Headset', aliases: ['usb-1'] },
    { id: 'builtin', name: '', aliases: [] },
  ],
  videoinput: [{ id: 'cam', name: 'HD Webcam', aliases: [] }],
  audiooutput: [{ id: 'speaker', name: 'Speakers', aliases: [] }],
};

function fakePort(active: Partial<Record<DeviceKind, string>>, fail: string | null = null) {
  const listeners = new Set<() => void>();
  const port: PickerPort & { calls: string[] } = {
    calls: [],
    active: (kind) => active[kind],
    async switchTo(kind, deviceId, exact) {
      port.calls.push(`${kind} ${deviceId} ${exact ? 'exact' : 'loose'}`);
      if (fail && deviceId === fail) throw new DOMException('busy', 'NotFoundError');
      active[kind] = deviceId;
      for (const listener of listeners) listener();
    },
    onActiveChanged(listener) {
      listeners.add(listener);
      return () => listeners.delete(listener);
    },
  };
  return port;
}

const openPicker = async () => {
  await userEvent.click(screen.getByRole('button', { name: 'انتخاب دوربین و میکروفون' }));
  return screen.getByRole('group', { name: 'انتخاب دوربین و میکروفون' });
};

describe('the device picker', () => {
  it.each([
    { canRouteOutput: true, headings: ['میکروفون', 'دوربین', 'بلندگو'] },
    { canRouteOutput: false, headings: ['میکروفون', 'دوربین'] },
  ])('lists a heading per kind with devices (speakers where output can be routed: $canRouteOutput)', async ({ canRouteOutput, headings }) => {
    render(<DevicePicker port={fakePort({})} devices={LISTS} canRouteOutput={canRouteOutput} onSwitched={vi.fn()} />);
    const picker = await openPicker();
    expect(within(picker).getAllByRole('group').map((group) => group.querySelector('legend')?.textContent)).toEqual(headings);
    expect(within(picker).getByRole('radio', { name: 'دستگاه بی‌نام' })).toBeTruthy();
  });

  it('marks the entry of the active device, also when it is active under an alias', async () => {
    render(<DevicePicker port={fakePort({ audioinput: 'usb-1', videoinput: 'cam' })} devices={LISTS} canRouteOutput onSwitched={vi.fn()} />);
    const picker = await openPicker();
    expect(within(picker).getByRole('radio', { name: 'USB Headset' })).toHaveProperty('checked', true);
    expect(within(picker).getByRole('radio', { name: 'HD Webcam' })).toHaveProperty('checked', true);
    expect(within(picker).getByRole('radio', { name: 'Speakers' })).toHaveProperty('checked', false);
  });

  it('is disabled when no kind has devices', () => {
    render(<DevicePicker port={fakePort({})} devices={{ audioinput: [], videoinput: [], audiooutput: LISTS.audiooutput }} canRouteOutput={false} onSwitched={vi.fn()} />);
    expect(screen.getByRole('button', { name: 'انتخاب دوربین و میکروفون' })).toHaveProperty('disabled', true);
  });

  it('switches exactly to the chosen device and the call remembers it', async () => {
    const port = fakePort({ audioinput: 'default' });
    const onSwitched = vi.fn();
    render(<DevicePicker port={port} devices={LISTS} canRouteOutput onSwitched={onSwitched} />);
    const picker = await openPicker();
    await userEvent.click(within(picker).getByRole('radio', { name: 'دستگاه بی‌نام' }));
    await waitFor(() => expect(onSwitched).toHaveBeenCalledWith('audioinput', 'builtin'));
    expect(port.calls).toEqual(['audioinput builtin exact']);
    expect(within(picker).getByRole('radio', { name: 'دستگاه بی‌نام' })).toHaveProperty('checked', true);
  });

  it('a switch that reaches no device keeps the old one and says so', async () => {
    vi.spyOn(console, 'error').mockImplementation(() => undefined);
    const port = fakePort({ videoinput: 'cam' }, 'cam2');
    const onSwitched = vi.fn();
    const devices = { ...LISTS, videoinput: [...LISTS.videoinput, { id: 'cam2', name: 'Document Camera', aliases: [] }] };
    render(<DevicePicker port={port} devices={devices} canRouteOutput onSwitched={onSwitched} />);
    const picker = await openPicker();
    await userEvent.click(within(picker).getByRole('radio', { name: 'Document Camera' }));
    await waitFor(() => expect(toastError).toHaveBeenCalledWith('تغییر دستگاه ممکن نشد'));
    expect(port.calls).toEqual(['videoinput cam2 exact', 'videoinput cam2 loose', 'videoinput cam loose']);
    expect(onSwitched).not.toHaveBeenCalled();
    expect(within(picker).getByRole('radio', { name: 'HD Webcam' })).toHaveProperty('checked', true);
  });
});

describe('the devices in the "بیشتر" menu', () => {
  it('lists every named device of every kind flat, the active ones checked', () => {
    render(<DeviceMenuItems port={fakePort({ audioinput: 'usb-1' })} devices={LISTS} canRouteOutput={false} onSwitched={vi.fn()} onChosen={vi.fn()} />);
    const items = screen.getAllByRole('menuitemradio');
    expect(items.map((item) => [item.textContent, item.getAttribute('aria-checked')])).toEqual([
      ['USB Headset', 'true'],
      ['HD Webcam', 'false'],
    ]);
  });

  it('a choice switches the device and closes the menu', async () => {
    const port = fakePort({ videoinput: 'other' });
    const onSwitched = vi.fn();
    const onChosen = vi.fn();
    render(<DeviceMenuItems port={port} devices={LISTS} canRouteOutput onSwitched={onSwitched} onChosen={onChosen} />);
    await userEvent.click(screen.getByRole('menuitemradio', { name: 'HD Webcam' }));
    expect(onChosen).toHaveBeenCalledTimes(1);
    await waitFor(() => expect(onSwitched).toHaveBeenCalledWith('videoinput', 'cam'));
    expect(port.calls).toEqual(['videoinput cam exact']);
  });
});

describe('enumerating devices', () => {
  it('enumerates again on a device change and when a capture was first allowed', async () => {
    let devices = [{ deviceId: '', kind: 'audioinput', label: '', groupId: '' }];
    const target = new EventTarget();
    const mediaDevices = Object.assign(target, { enumerateDevices: vi.fn(async () => devices) }) as unknown as MediaDevices;
    const { result, rerender } = renderHook(({ refresh }) => useMediaDevices(refresh, mediaDevices), { initialProps: { refresh: '0:0' } });
    await waitFor(() => expect(mediaDevices.enumerateDevices).toHaveBeenCalledTimes(1));
    expect(result.current.audioinput).toEqual([]);

    devices = [{ deviceId: 'mic', kind: 'audioinput', label: 'Studio Mic', groupId: 'g' }];
    rerender({ refresh: '1:0' });
    await waitFor(() => expect(result.current.audioinput).toEqual([{ id: 'mic', name: 'Studio Mic', aliases: [] }]));

    devices = [...devices, { deviceId: 'cam', kind: 'videoinput', label: 'Webcam', groupId: 'h' }];
    target.dispatchEvent(new Event('devicechange'));
    await waitFor(() => expect(result.current.videoinput).toEqual([{ id: 'cam', name: 'Webcam', aliases: [] }]));
  });
});
