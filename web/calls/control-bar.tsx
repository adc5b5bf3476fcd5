import type { Room } from 'livekit-client';
import { type ReactNode, useRef, useState } from 'react';
import { toast } from 'sonner';
import type { MediaKind } from './local-media';
import { ReactionPicker } from './reaction-picker';
import { screenShareAllowed } from './screen-share-permission';

export const SCREEN_PERMISSION_TEXT =
  'اجازهٔ ضبط صفحه داده نشد. در تنظیمات سیستم → حریم خصوصی → Screen Recording، BraxoDesk را روشن کنید و دوباره تلاش کنید.';

interface ControlBarProps {
  room: Room;
  microphoneOn: boolean;
  cameraOn: boolean;
  sharing: boolean;
  someoneElseSharing: boolean;
  handRaised: boolean;
  onToggleHand(): void;
  onReact(emoji: string): void;
  onLeave(): void;
  /** Turns the local microphone or camera on or off (the call's own switches, see LocalMedia). */
  switchMedia(kind: MediaKind, on: boolean): Promise<void>;
  /** The device picker, when the call offers one. */
  devices?: ReactNode;
  /** The narrow layout: larger controls, screen share and devices in the "بیشتر" menu. */
  narrow?: boolean;
  /** The devices as items of the "بیشتر" menu; `close` closes the menu. */
  deviceMenu?(close: () => void): ReactNode;
  /**
   * The user asked for the microphone or camera on or off (told before the switch, and again with
   * the old value when it fails), so a connection made meanwhile starts with the user's choice.
   */
  onMediaToggle?(kind: MediaKind, on: boolean): void;
}

/** Each control is disabled and busy while its own action runs; a failure shows its toast. */
function useAction() {
  const [pending, setPending] = useState<ReadonlySet<string>>(() => new Set());
  const running = useRef(new Set<string>());
  const change = (name: string, on: boolean) => {
    if (on) running.current.add(name);
    else running.current.delete(name);
    setPending(new Set(running.current));
  };
  const run = async (name: string, action: () => Promise<unknown>, errorText: string | null) => {
    if (running.current.has(name)) return;
    change(name, true);
    try {
      await action();
    } catch (error) {
      if (errorText && !(error instanceof DOMException && error.name === 'NotAllowedError')) toast.error(errorText);
    } finally {
      change(name, false);
    }
  };
  return { isPending: (name: string) => pending.has(name), run };
}

export function ControlBar(props: ControlBarProps) {
  const { room, microphoneOn, cameraOn, sharing, someoneElseSharing, handRaised } = props;
  const { isPending, run } = useAction();
  const [moreOpen, setMoreOpen] = useState(false);
  const canShare = typeof navigator !== 'undefined' && !!navigator.mediaDevices?.getDisplayMedia;

  const toggleMedia = (kind: MediaKind, on: boolean) => {
    props.onMediaToggle?.(kind, on);
    return run(
      kind === 'microphone' ? 'mic' : 'camera',
      () =>
        props.switchMedia(kind, on).catch((error: unknown) => {
          props.onMediaToggle?.(kind, !on);
          throw error;
        }),
      kind === 'microphone' ? 'میکروفون در دسترس نیست' : 'دوربین در دسترس نیست',
    );
  };

  const toggleShare = () =>
    sharing
      ? run('screen', () => room.localParticipant.setScreenShareEnabled(false), 'اشتراک صفحه‌نمایش ممکن نشد')
      : run(
          'screen',
          async () => {
            if (!(await screenShareAllowed())) {
              toast.error(SCREEN_PERMISSION_TEXT);
              return;
            }
            await room.localParticipant.setScreenShareEnabled(true, { audio: false });
          },
          SCREEN_PERMISSION_TEXT,
        );

  const shareLabel = someoneElseSharing ? 'شخص دیگری در حال اشتراک صفحه‌نمایش است' : sharing ? 'پایان اشتراک صفحه‌نمایش' : 'اشتراک صفحه‌نمایش';
  const more = props.narrow && (
    <div className="call-more">
      <button type="button" className="btn" aria-haspopup="menu" aria-expanded={moreOpen} onClick={() => setMoreOpen((open) => !open)}>
        بیشتر
      </button>
      {moreOpen && (
        <div className="call-more-menu" role="menu" aria-label="بیشتر">
          {canShare && (
            <button
              type="button"
              role="menuitem"
              disabled={someoneElseSharing || isPending('screen')}
              onClick={() => {
                setMoreOpen(false);
                void toggleShare();
              }}
            >
              {shareLabel}
            </button>
          )}
          {props.deviceMenu?.(() => setMoreOpen(false))}
        </div>
      )}
    </div>
  );

  return (
    <div className={`call-controls ${props.narrow ? 'narrow' : ''}`} role="toolbar" aria-label="کنترل‌های تماس">
      <button
        type="button"
        className={`btn ${microphoneOn ? '' : 'off'}`}
        disabled={isPending('mic')}
        aria-busy={isPending('mic')}
        onClick={() => void toggleMedia('microphone', !microphoneOn)}
      >
        {microphoneOn ? 'بی‌صدا کردن میکروفون' : 'روشن کردن میکروفون'}
      </button>
      <button
        type="button"
        className={`btn ${cameraOn ? '' : 'off'}`}
        disabled={isPending('camera')}
        aria-busy={isPending('camera')}
        onClick={() => void toggleMedia('camera', !cameraOn)}
      >
        {cameraOn ? 'خاموش کردن دوربین' : 'روشن کردن دوربین'}
      </button>
      {canShare && !props.narrow && (
        <button type="button" className="btn" disabled={someoneElseSharing || isPending('screen')} aria-busy={isPending('screen')} onClick={() => void toggleShare()}>
          {shareLabel}
        </button>
      )}
      <button type="button" className="btn" aria-pressed={handRaised} onClick={props.onToggleHand}>
        {handRaised ? 'پایین آوردن دست' : 'بلند کردن دست'}
      </button>
      <ReactionPicker onReact={props.onReact} />
      {props.narrow ? more : props.devices}
      <button type="button" className="btn danger" onClick={props.onLeave}>
        خروج از تماس
      </button>
    </div>
  );
}
