import { type Room, RoomEvent } from 'livekit-client';
import { useEffect, useState } from 'react';
import { toast } from 'sonner';
import { type DeviceKind, type DeviceLists, type DeviceSwitchPort, mergeDevices, selectedEntry, switchDevice } from './devices';

export const DEVICE_PICKER_LABEL = 'انتخاب دوربین و میکروفون';
export const DEVICE_SWITCH_FAILED = 'تغییر دستگاه ممکن نشد';
const HEADINGS: Record<DeviceKind, string> = { audioinput: 'میکروفون', videoinput: 'دوربین', audiooutput: 'بلندگو' };
const UNNAMED = 'دستگاه بی‌نام';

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

/**
 * The merged device lists, enumerated again on every device change and whenever `refresh`
 * changes (devices have ids and labels only once a capture was allowed, which the first
 * published track tells).
 */
export function useMediaDevices(refresh = '', mediaDevices: MediaDevices | undefined = globalThis.navigator?.mediaDevices): DeviceLists {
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
  }, [mediaDevices, refresh]);
  return lists;
}

interface DeviceChoiceProps {
  port: PickerPort;
  devices: DeviceLists;
  canRouteOutput: boolean;
  /** A switch went through: the call remembers the device. */
  onSwitched(kind: DeviceKind, deviceId: string): void;
}

/** The kinds offered (speakers only where output can be routed), the active entries, and switching. */
function useDeviceChoice({ port, devices, canRouteOutput, onSwitched }: DeviceChoiceProps) {
  const [pending, setPending] = useState(false);
  const [, setVersion] = useState(0);
  useEffect(() => port.onActiveChanged(() => setVersion((v) => v + 1)), [port]);

  const kinds = (['audioinput', 'videoinput', 'audiooutput'] as const).filter(
    (kind) => devices[kind].length > 0 && (kind !== 'audiooutput' || canRouteOutput),
  );
  const selected = (kind: DeviceKind) => selectedEntry(devices[kind], port.active(kind));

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
  return { kinds, selected, choose, pending };
}

/** The control bar's device picker: per kind a heading and a single choice of its devices. */
export function DevicePicker(props: DeviceChoiceProps) {
  const { devices } = props;
  const [open, setOpen] = useState(false);
  const { kinds, selected, choose, pending } = useDeviceChoice(props);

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
            const active = selected(kind);
            return (
              <fieldset key={kind} disabled={pending}>
                <legend>{HEADINGS[kind]}</legend>
                {devices[kind].map((entry) => (
                  <label key={entry.id}>
                    <input
                      type="radio"
                      name={`call-device-${kind}`}
                      checked={active === entry}
                      onChange={() => active !== entry && void choose(kind, entry.id)}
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

/** The devices as items of the narrow layout's "بیشتر" menu: every named device of every kind, flat. */
export function DeviceMenuItems(props: DeviceChoiceProps & { onChosen(): void }) {
  const { kinds, selected, choose, pending } = useDeviceChoice(props);
  return kinds.flatMap((kind) =>
    props.devices[kind]
      .filter((entry) => entry.name !== '')
      .map((entry) => (
        <button
          key={`${kind}:${entry.id}`}
          type="button"
          role="menuitemradio"
          aria-checked={selected(kind) === entry}
          disabled={pending}
          onClick={() => {
            if (selected(kind) !== entry) void choose(kind, entry.id);
            props.onChosen();
          }}
        >
          {entry.name}
        </button>
      )),
  );
}
