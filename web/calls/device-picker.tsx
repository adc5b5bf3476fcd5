import { type Room, RoomEvent } from 'livekit-client';
import { useEffect, useState } from 'react';
import { toast } from 'sonner';
import { type DeviceKind, type DeviceLists, type DeviceSwitchPort, mergeDevices, selectedEntry, switchDevice } from './devices';

export const DEVICE_PICKER_LABEL = 'انتخاب دوربین و میکروفون';
export const DEVICE_SWITCH_FAILED = 'تغییر دستگاه ممکن نشد';
const HEADINGS: Record<DeviceKind, string> = { audioinput: 'میکروفون', videoinput: 'دوربین', audiooutput: 'بلندگو' };
const UNNAMED = 'دستگاه بینام';

/** Device switching of a call's media room, and word of every change of its active devices. */
export interface PickerPort extends DeviceSwitchPort {
  onActiveChanged(listener: () => void): () => void;
}

export function roomDevicePort(room: Room): PickerPort {
  return {
    active: (kind) => room.getActiveDevice(kind),
    async switchTo(kind, deviceId, exact) {
      if (!(await room.switchActiveDevice(kind, deviceId, exact))) throw new Error(`Device "${deviceId}" was not taken for ${kind}`);
    },
    onActiveChanged(listener) {
      room.on(RoomEvent.ActiveDeviceChanged, listener);
      return () => void room.off(RoomEvent.ActiveDeviceChanged, listener);
    },
  };
}

/** Whether this platform can route call audio to a chosen speaker. */
export const canRouteAudioOutput = () => typeof HTMLMediaElement !== 'undefined' && 'setSinkId' in HTMLMediaElement.prototype;

const EMPTY: DeviceLists = { audioinput: [], videoinput: [], audiooutput: [] };

/** The merged device lists, enumerated again on every device change. */
export function useMediaDevices(mediaDevices: MediaDevices | undefined = globalThis.navigator?.mediaDevices): DeviceLists {
  const [lists, setLists] = useState<DeviceLists>(EMPTY);
  useEffect(() => {
    if (!mediaDevices?.enumerateDevices) return;
    let current = true;
    const enumerate = () =>
      mediaDevices.enumerateDevices().then(
        (devices) => current && setLists(mergeDevices(devices)),
        (error: unknown) => console.error('Enumerate devices error:', error),
      );
    void enumerate();
    mediaDevices.addEventListener?.('devicechange', enumerate);
    return () => {
      current = false;
      mediaDevices.removeEventListener?.('devicechange', enumerate);
    };
  }, [mediaDevices]);
  return lists;
}

interface DevicePickerProps {
  port: PickerPort;
  devices: DeviceLists;
  canRouteOutput: boolean;
  /** A switch went through: the call remembers the device. */
  onSwitched(kind: DeviceKind, deviceId: string): void;
}

/** The control bar's device picker: per kind a heading and a single choice of its devices. */
export function DevicePicker({ port, devices, canRouteOutput, onSwitched }: DevicePickerProps) {
  const [open, setOpen] = useState(false);
  const [pending, setPending] = useState(false);
  const [, setVersion] = useState(0);
  useEffect(() => port.onActiveChanged(() => setVersion((v) => v + 1)), [port]);

  const kinds = (['audioinput', 'videoinput', 'audiooutput'] as const).filter(
    (kind) => devices[kind].length > 0 && (kind !== 'audiooutput' || canRouteOutput),
  );

  const choose = async (kind: DeviceKind, deviceId: string) => {
    if (pending) return;
    setPending(true);
    try {
      await switchDevice(port, kind, deviceId);
      onSwitched(kind, deviceId);
    } catch (error) {
      console.error('Switch device error:', error);
      toast.error(DEVICE_SWITCH_FAILED);
    } finally {
      setPending(false);
      setVersion((v) => v + 1);
    }
  };

  return (
    <div className="call-devices">
      <button
        type="button"
        className="btn"
        aria-expanded={open}
        aria-busy={pending}
        disabled={kinds.length === 0 || pending}
        onClick={() => setOpen((value) => !value)}
      >
        {DEVICE_PICKER_LABEL}
      </button>
      {open && kinds.length > 0 && (
        <div className="call-device-picker" role="group" aria-label={DEVICE_PICKER_LABEL}>
          {kinds.map((kind) => {
            const selected = selectedEntry(devices[kind], port.active(kind));
            return (
              <fieldset key={kind} disabled={pending}>
                <legend>{HEADINGS[kind]}</legend>
                {devices[kind].map((entry) => (
                  <label key={entry.id}>
                    <input
                      type="radio"
                      name={`call-device-${kind}`}
                      checked={selected === entry}
                      onChange={() => selected !== entry && void choose(kind, entry.id)}
                    />
                    {entry.name || UNNAMED}
                  </label>
                ))}
              </fieldset>
            );
          })}
        </div>
      )}
    </div>
  );
}
