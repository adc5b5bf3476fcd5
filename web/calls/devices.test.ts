import { describe, expect, it, vi } from 'vitest';
import { CallStore } from './call-store';
import { type DeviceInfo, type DeviceKind, type DeviceSwitchPort, mergeDevices, normaliseDeviceLabel, rememberDevice, rememberMedia, selectedEntry, switchDevice } from './devices';
import type { ActiveCall } from './model';

describe('device labels', () => {
  it.each([
    ['Default - USB Headset (046d:0a8f)', 'USB Headset'],
    ['communications - Echo Cancelling Speakerphone', 'Echo Cancelling Speakerphone'],
    ['DEFAULT - Built-in Audio', 'Built-in Audio'],
    ['HD Webcam ( 04F2 : B6DD )', 'HD Webcam'],
    ['  Studio Mic  ', 'Studio Mic'],
    ['Default Mic', 'Default Mic'],
    ['Defaults - Mic', 'Defaults - Mic'],
    ['Camera (front)', 'Camera (front)'],
    ['Mic (12345:0a8f)', 'Mic (12345:0a8f)'],
    ['', ''],
  ])('%j reads %j', (label, name) => {
    expect(normaliseDeviceLabel(label)).toBe(name);
  });
});

const device = (kind: string, deviceId: string, label: string, groupId?: string): DeviceInfo => ({ kind, deviceId, label, groupId });

describe('merging enumerated devices', () => {
  it('a default duplicate with a vendor id is one entry; the later id becomes an alias', () => {
    const lists = mergeDevices([
      device('audioinput', 'default', 'Default - USB Headset (046d:0a8f)'),
      device('audioinput', 'usb-1', 'USB Headset'),
      device('audioinput', 'builtin', 'Built-in Microphone'),
    ]);
    expect(lists.audioinput).toEqual([
      { id: 'default', name: 'USB Headset', aliases: ['usb-1'] },
      { id: 'builtin', name: 'Built-in Microphone', aliases: [] },
    ]);
  });

  it.each([
    {
      name: 'one group id joins differently labelled devices',
      devices: [device('videoinput', 'a', 'Cam', 'g1'), device('videoinput', 'b', 'Cam IR', 'g1')],
      entries: [{ id: 'a', name: 'Cam', aliases: ['b'] }],
    },
    {
      name: 'names match whatever their case',
      devices: [device('audiooutput', 'a', 'Speakers'), device('audiooutput', 'b', 'SPEAKERS')],
      entries: [{ id: 'a', name: 'Speakers', aliases: ['b'] }],
    },
    {
      name: 'devices without an id are left out',
      devices: [device('audioinput', '', ''), device('audioinput', 'x', '')],
      entries: [{ id: 'x', name: '', aliases: [] }],
    },
    {
      name: 'unnamed devices without a group stay apart',
      devices: [device('audioinput', 'x', ''), device('audioinput', 'y', '')],
      entries: [
        { id: 'x', name: '', aliases: [] },
        { id: 'y', name: '', aliases: [] },
      ],
    },
    {
      name: 'a third device found by its name joins the entry its group made',
      devices: [device('audioinput', 'a', 'Mic', 'g1'), device('audioinput', 'b', 'Headset', 'g1'), device('audioinput', 'c', 'headset')],
      entries: [{ id: 'a', name: 'Mic', aliases: ['b', 'c'] }],
    },
  ])('$name', ({ devices, entries }) => {
    expect(Object.values(mergeDevices(devices)).flat()).toEqual(entries);
  });

  it('the same group id in two kinds makes one entry in each kind', () => {
    const lists = mergeDevices([device('audioinput', 'in', 'Headset', 'g'), device('audiooutput', 'out', 'Headset', 'g')]);
    expect(lists.audioinput).toEqual([{ id: 'in', name: 'Headset', aliases: [] }]);
    expect(lists.audiooutput).toEqual([{ id: 'out', name: 'Headset', aliases: [] }]);
  });

  it('the active device selects its entry also through an alias', () => {
    const entries = [{ id: 'default', name: 'Mic', aliases: ['usb-1'] }];
    expect(selectedEntry(entries, 'usb-1')).toBe(entries[0]);
    expect(selectedEntry(entries, 'other')).toBeNull();
    expect(selectedEntry(entries, undefined)).toBeNull();
  });
});

/** A device port whose switches answer from a script, one answer per call, recording each call. */
function scriptedPort(active: string | undefined, answers: (string | null)[]) {
  const calls: string[] = [];
  const port: DeviceSwitchPort = {
    active: () => active,
    switchTo: vi.fn(async (_kind: DeviceKind, deviceId: string, exact: boolean) => {
      calls.push(`${exact ? 'exact' : 'loose'} ${deviceId}`);
      const answer = answers.shift() ?? null;
      if (answer) throw new DOMException('device trouble', answer);
      active = deviceId;
    }),
  };
  return { port, calls };
}

describe('switching a device', () => {
  it.each([
    { name: 'an exact switch that works', answers: [null], calls: ['exact new'], waits: [], error: null },
    { name: 'a busy device retried after 250 ms', answers: ['NotReadableError', null], calls: ['exact new', 'exact new'], waits: [250], error: null },
    { name: 'an aborted start retried', answers: ['AbortError', null], calls: ['exact new', 'exact new'], waits: [250], error: null },
    {
      name: 'a failed retry falls back to a loose switch',
      answers: ['TrackStartError', 'NotReadableError', null],
      calls: ['exact new', 'exact new', 'loose new'],
      waits: [250],
      error: null,
    },
    { name: 'another error goes to the loose switch at once', answers: ['OverconstrainedError', null], calls: ['exact new', 'loose new'], waits: [], error: null },
    {
      name: 'nothing works: back to the old device, reporting the first error',
      answers: ['NotReadableError', 'AbortError', 'NotFoundError', null],
      calls: ['exact new', 'exact new', 'loose new', 'loose old'],
      waits: [250],
      error: 'NotReadableError',
    },
    {
      name: 'going back failing too still reports the first error',
      answers: ['NotFoundError', 'NotFoundError', 'NotFoundError'],
      calls: ['exact new', 'loose new', 'loose old'],
      waits: [],
      error: 'NotFoundError',
    },
  ])('$name', async ({ answers, calls, waits, error }) => {
    const { port, calls: made } = scriptedPort('old', [...answers]);
    const waited: number[] = [];
    const switching = switchDevice(port, 'audioinput', 'new', async (ms) => void waited.push(ms));
    if (error) await expect(switching).rejects.toMatchObject({ name: error });
    else await switching;
    expect(made).toEqual(calls);
    expect(waited).toEqual(waits);
  });

  it('switching to the active device does nothing', async () => {
    const { port, calls } = scriptedPort('same', []);
    await switchDevice(port, 'videoinput', 'same');
    expect(calls).toEqual([]);
  });

  it('without a known previous device a failed switch has nothing to go back to', async () => {
    const { port, calls } = scriptedPort(undefined, ['NotFoundError', 'NotFoundError']);
    await expect(switchDevice(port, 'videoinput', 'new')).rejects.toMatchObject({ name: 'NotFoundError' });
    expect(calls).toEqual(['exact new', 'loose new']);
  });
});

describe('remembering a chosen device', () => {
  const call = (liveRoomId: string): ActiveCall => ({
    liveRoomId,
    conversationId: 'c1',
    conversationName: null,
    credential: 'cred',
    mediaUrl: 'wss://m',
    devices: { microphoneEnabled: true, cameraEnabled: false },
    outgoing: false,
  });

  it.each([
    { kind: 'audioinput' as const, devices: { microphoneEnabled: true, cameraEnabled: false, audioDeviceId: 'd' } },
    { kind: 'videoinput' as const, devices: { microphoneEnabled: true, cameraEnabled: false, videoDeviceId: 'd' } },
    { kind: 'audiooutput' as const, devices: { microphoneEnabled: true, cameraEnabled: false, audioOutputDeviceId: 'd' } },
  ])('a $kind choice is kept in the call of that room', ({ kind, devices }) => {
    const store = new CallStore();
    store.setActiveCall(call('r1'));
    rememberDevice(store.activeCall, 'r1', kind, 'd');
    expect(store.activeCall.get()?.devices).toEqual(devices);
  });

  it.each([
    { kind: 'microphone' as const, on: false, devices: { microphoneEnabled: false, cameraEnabled: false } },
    { kind: 'camera' as const, on: true, devices: { microphoneEnabled: true, cameraEnabled: true } },
  ])('turning the $kind on: $on is kept as the call\'s starting state', ({ kind, on, devices }) => {
    const store = new CallStore();
    store.setActiveCall(call('r1'));
    rememberMedia(store.activeCall, 'r1', kind, on);
    expect(store.activeCall.get()?.devices).toEqual(devices);
  });

  it('a choice equal to what the call has changes nothing', () => {
    const store = new CallStore();
    const same = call('r1');
    store.setActiveCall(same);
    rememberMedia(store.activeCall, 'r1', 'microphone', true);
    expect(store.activeCall.get()).toBe(same);
  });

  it('a choice that finishes after the call moved to another room is not kept there', () => {
    const store = new CallStore();
    const next = call('r2');
    store.setActiveCall(next);
    rememberDevice(store.activeCall, 'r1', 'videoinput', 'd');
    rememberMedia(store.activeCall, 'r1', 'camera', true);
    expect(store.activeCall.get()).toBe(next);
  });
});
