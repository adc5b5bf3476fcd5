import { render, screen, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import type { Room } from 'livekit-client';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { ControlBar } from './control-bar';

vi.mock('sonner', () => ({ toast: { error: vi.fn() } }));

// The bar only reaches the room when a control is pressed; these tests press none of its media.
const room = { localParticipant: {} } as unknown as Room;
const mediaDevices = Object.getOwnPropertyDescriptor(navigator, 'mediaDevices');

beforeEach(() => {
  Object.defineProperty(navigator, 'mediaDevices', { value: { getDisplayMedia: vi.fn() }, configurable: true });
});
afterEach(() => {
  if (mediaDevices) Object.defineProperty(navigator, 'mediaDevices', mediaDevices);
  else Reflect.deleteProperty(navigator, 'mediaDevices');
});

function bar(narrow: boolean, someoneElseSharing = false, withRoom: Room = room, switchMedia = vi.fn(() => Promise.resolve())) {
  render(
    <ControlBar
      room={withRoom}
      microphoneOn
      cameraOn={false}
      sharing={false}
      someoneElseSharing={someoneElseSharing}
      handRaised={false}
      onToggleHand={vi.fn()}
      onReact={vi.fn()}
      onLeave={vi.fn()}
      switchMedia={switchMedia}
      narrow={narrow}
      devices={<button type="button">انتخاب دوربین و میکروفون</button>}
      deviceMenu={() => (
        <button type="button" role="menuitemradio" aria-checked>
          USB Headset
        </button>
      )}
    />,
  );
  return screen.getByRole('toolbar', { name: 'کنترل‌های تماس' });
}

describe('the control bar by layout', () => {
  it('on a wide layout shows screen share and the device picker in the bar', () => {
    const toolbar = bar(false);
    expect(within(toolbar).getByRole('button', { name: 'اشتراک صفحه‌نمایش' })).toBeTruthy();
    expect(within(toolbar).getByRole('button', { name: 'انتخاب دوربین و میکروفون' })).toBeTruthy();
    expect(within(toolbar).queryByRole('button', { name: 'بیشتر' })).toBeNull();
  });

  it.each([
    { someoneElseSharing: false, share: 'اشتراک صفحه‌نمایش', disabled: false },
    { someoneElseSharing: true, share: 'شخص دیگری در حال اشتراک صفحه‌نمایش است', disabled: true },
  ])('on a narrow layout moves screen share ("$share") and the devices into "بیشتر"', async ({ someoneElseSharing, share, disabled }) => {
    const toolbar = bar(true, someoneElseSharing);
    expect(within(toolbar).queryByRole('button', { name: share })).toBeNull();
    expect(within(toolbar).queryByRole('button', { name: 'انتخاب دوربین و میکروفون' })).toBeNull();
    await userEvent.click(within(toolbar).getByRole('button', { name: 'بیشتر' }));
    const menu = within(toolbar).getByRole('menu', { name: 'بیشتر' });
    expect(within(menu).getByRole('menuitem', { name: share })).toHaveProperty('disabled', disabled);
    expect(within(menu).getByRole('menuitemradio', { name: 'USB Headset' })).toBeTruthy();
  });
});

describe('each control has its own pending state', () => {
  it('mutes the microphone while the screen picker is still open', async () => {
    let closePicker = () => {};
    const local = {
      setScreenShareEnabled: vi.fn(() => new Promise<void>((resolve) => (closePicker = resolve))),
    };
    const switchMedia = vi.fn(() => Promise.resolve());
    const toolbar = bar(false, false, { localParticipant: local } as unknown as Room, switchMedia);
    const share = within(toolbar).getByRole('button', { name: 'اشتراک صفحه‌نمایش' });
    await userEvent.click(share);
    await vi.waitFor(() => expect(local.setScreenShareEnabled).toHaveBeenCalledWith(true, { audio: false }));
    expect(share).toHaveProperty('disabled', true);

    const microphone = within(toolbar).getByRole('button', { name: 'بی‌صدا کردن میکروفون' });
    expect(microphone).toHaveProperty('disabled', false);
    await userEvent.click(microphone);
    expect(switchMedia).toHaveBeenCalledWith('microphone', false);
    closePicker();
    await vi.waitFor(() => expect(share).toHaveProperty('disabled', false));
  });
});
