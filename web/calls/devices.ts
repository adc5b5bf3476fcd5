/** Media devices as the picker shows them: one entry per physical device, per kind. */
import type { Atom } from './call-store';
import type { ActiveCall, CallDevices } from './model';

export const DEVICE_KINDS = ['audioinput', 'videoinput', 'audiooutput'] as const;
export type DeviceKind = (typeof DEVICE_KINDS)[number];

export interface DeviceEntry {
  /** The first device id seen for this device. */
  id: string;
  name: string;
  /** The other ids the same device goes by (the "default" and "communications" duplicates). */
  aliases: string[];
}

export type DeviceLists = Record<DeviceKind, DeviceEntry[]>;

export interface DeviceInfo {
  deviceId: string;
  kind: string;
  label: string;
  groupId?: string;
}

const LEADING_ROLE = /^(?:default|communications) - /i;
const TRAILING_USB_IDS = /\s*\(\s*[0-9a-f]{4}\s*:\s*[0-9a-f]{4}\s*\)$/i;

/** "Default - USB Headset (046d:0a8f)" → "USB Headset". */
export function normaliseDeviceLabel(label: string): string {
  return label.replace(LEADING_ROLE, '').replace(TRAILING_USB_IDS, '').trim();
}

const isKind = (kind: string): kind is DeviceKind => (DEVICE_KINDS as readonly string[]).includes(kind);

/**
 * Merges an enumeration into picker entries, in enumeration order. Two devices of one kind are
 * one entry when they share a group id or a normalised label; the later one's id becomes an alias.
 * Devices without an id (enumerated before permission was granted) are left out.
 */
export function mergeDevices(devices: readonly DeviceInfo[]): DeviceLists {
  const lists: DeviceLists = { audioinput: [], videoinput: [], audiooutput: [] };
  const keysByKind = new Map<DeviceKind, Map<string, DeviceEntry>>();
  for (const device of devices) {
    if (device.deviceId === '' || !isKind(device.kind)) continue;
    let keyed = keysByKind.get(device.kind);
    if (!keyed) keysByKind.set(device.kind, (keyed = new Map()));
    const name = normaliseDeviceLabel(device.label);
    const keys = [...(device.groupId ? [`group:${device.groupId}`] : []), ...(name ? [`name:${name.toLowerCase()}`] : [])];
    let entry = keys.map((key) => keyed.get(key)).find((found) => found !== undefined);
    if (entry) {
      if (entry.id !== device.deviceId && !entry.aliases.includes(device.deviceId)) entry.aliases.push(device.deviceId);
    } else {
      entry = { id: device.deviceId, name, aliases: [] };
      lists[device.kind].push(entry);
    }
    for (const key of keys) if (!keyed.has(key)) keyed.set(key, entry);
  }
  return lists;
}

/** The entry that stands for the kind's active device, if any. */
export function selectedEntry(entries: readonly DeviceEntry[], activeId: string | undefined): DeviceEntry | null {
  if (activeId === undefined) return null;
  return entries.find((entry) => entry.id === activeId || entry.aliases.includes(activeId)) ?? null;
}

/** The media library's device switching, narrowed to what the switch needs. */
export interface DeviceSwitchPort {
  active(kind: DeviceKind): string | undefined;
  /** Rejects when the device cannot be used (a refused switch counts as a failure). */
  switchTo(kind: DeviceKind, deviceId: string, exact: boolean): Promise<void>;
}

/** Errors of a device that is busy or slow to free itself: worth one more exact try. */
const RETRIED_ERRORS = new Set(['NotReadableError', 'AbortError', 'TrackStartError']);
export const DEVICE_RETRY_DELAY_MS = 250;

const errorName = (error: unknown) => (error instanceof Error || error instanceof DOMException ? error.name : '');

/**
 * Switches the kind to `deviceId`: exactly; once more after 250 ms when the device was busy; then
 * loosely; and if nothing worked, back (loosely) to the device that was active, rejecting with the
 * first error.
 */
export async function switchDevice(
  port: DeviceSwitchPort,
  kind: DeviceKind,
  deviceId: string,
  wait: (ms: number) => Promise<void> = (ms) => new Promise((resolve) => setTimeout(resolve, ms)),
): Promise<void> {
  const previous = port.active(kind);
  if (previous === deviceId) return;
  let first: unknown;
  try {
    await port.switchTo(kind, deviceId, true);
    return;
  } catch (error) {
    first = error;
  }
  if (RETRIED_ERRORS.has(errorName(first))) {
    await wait(DEVICE_RETRY_DELAY_MS);
    try {
      await port.switchTo(kind, deviceId, true);
      return;
    } catch {
      // Falls through to the loose switch.
    }
  }
  try {
    await port.switchTo(kind, deviceId, false);
    return;
  } catch {
    if (previous !== undefined) await port.switchTo(kind, previous, false).catch(() => undefined);
  }
  throw first;
}

const REMEMBERED: Record<DeviceKind, 'audioDeviceId' | 'videoDeviceId' | 'audioOutputDeviceId'> = {
  audioinput: 'audioDeviceId',
  videoinput: 'videoDeviceId',
  audiooutput: 'audioOutputDeviceId',
};

/** Changes the devices of the active call when it is still the call of that room. */
function patchDevices(activeCall: Atom<ActiveCall | null>, liveRoomId: string, patch: Partial<CallDevices>): void {
  activeCall.update((call) =>
    call && call.liveRoomId === liveRoomId && Object.entries(patch).some(([key, value]) => call.devices[key as keyof CallDevices] !== value)
      ? { ...call, devices: { ...call.devices, ...patch } }
      : call,
  );
}

/**
 * Keeps a chosen device in the active call's devices, so a reconnect of the same call uses it
 * again; the next call starts with no explicit device.
 */
export function rememberDevice(activeCall: Atom<ActiveCall | null>, liveRoomId: string, kind: DeviceKind, deviceId: string): void {
  patchDevices(activeCall, liveRoomId, { [REMEMBERED[kind]]: deviceId });
}

/**
 * Keeps the user's microphone or camera choice in the active call's devices, so a connection
 * that completes after the press starts with it rather than with the call's defaults.
 */
export function rememberMedia(activeCall: Atom<ActiveCall | null>, liveRoomId: string, kind: 'microphone' | 'camera', on: boolean): void {
  patchDevices(activeCall, liveRoomId, kind === 'microphone' ? { microphoneEnabled: on } : { cameraEnabled: on });
}
