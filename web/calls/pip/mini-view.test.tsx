import { fireEvent, render, screen, within } from '@testing-library/react';
import { describe, expect, it } from 'vitest';
import { MiniView, type MiniAction } from './mini-view';
import type { MiniParticipant } from './protocol';
import { ROOM_ONE_STATE } from './test-states';

const other = (identity: string): MiniParticipant => ({
  focus: { identity, isLocal: false, microphoneMuted: true, kind: 'avatar' },
  focusName: `نفر ${identity}`,
  speaking: false,
  videoMuted: true,
});

function renderView(change: Partial<typeof ROOM_ONE_STATE> = {}) {
  const actions: MiniAction[] = [];
  const pictures: string[] = [];
  render(
    <MiniView
      state={{ ...ROOM_ONE_STATE, ...change }}
      onAction={(action) => actions.push(action)}
      renderPicture={(key) => {
        pictures.push(key);
        return <canvas data-testid={key} />;
      }}
    />,
  );
  return { actions, pictures, card: screen.getByRole('region', { name: 'تماس در حال انجام' }) };
}

describe('the mini view', () => {
  it.each([
    [{ microphoneEnabled: true, cameraEnabled: true }, 'بی‌صدا کردن میکروفون', 'خاموش کردن دوربین'],
    [{ microphoneEnabled: false, cameraEnabled: false }, 'روشن کردن میکروفون', 'روشن کردن دوربین'],
  ])('labels the controls for %j', (change, microphone, camera) => {
    const { card } = renderView(change);
    const controls = within(card).getByRole('toolbar', { name: 'کنترل‌های تماس' });
    expect(within(controls).getByRole('button', { name: microphone })).toBeTruthy();
    expect(within(controls).getByRole('button', { name: camera })).toBeTruthy();
  });

  it.each([
    ['بی‌صدا کردن میکروفون', { action: 'toggle-microphone' }],
    ['خاموش کردن دوربین', { action: 'toggle-camera' }],
    ['خروج از تماس', { action: 'leave' }],
    ['بازگشت به تماس', { action: 'expand' }],
  ])('"%s" sends %j', (name, action) => {
    const { actions } = renderView({ cameraEnabled: true });
    fireEvent.click(screen.getByRole('button', { name }));
    expect(actions).toEqual([action]);
  });

  it('shows the focus with its relayed picture, its name, muted mark and the outgoing status', () => {
    const { card, pictures } = renderView({ status: 'در حال زنگ زدن…', focus: { ...ROOM_ONE_STATE.focus, microphoneMuted: true } });
    const tile = within(card).getByRole('figure', { name: 'مریم' });
    expect(within(tile).getByTestId('u-1:camera')).toBeTruthy();
    expect(within(tile).getByLabelText('میکروفون خاموش')).toBeTruthy();
    expect(pictures).toContain('u-1:camera');
    expect(within(card).getByText('در حال زنگ زدن…')).toBeTruthy();
  });

  it.each([
    [0, null],
    [1, '۱ نفر دیگر در تماس'],
    [12, '۱۲ نفر دیگر در تماس'],
  ])('with %i others beside the focus, one tile shows and the badge says %s', (count, badge) => {
    const participants = Array.from({ length: count }, (_, i) => other(String(i)));
    const { card } = renderView({ participants, overflow: count });
    expect(within(card).getAllByRole('figure')).toHaveLength(1);
    if (badge) expect(within(card).getByText(badge)).toBeTruthy();
    else expect(within(card).queryByText(/نفر دیگر در تماس/)).toBeNull();
  });

  it('marks the first tile while the user presents', () => {
    renderView({ presenting: true });
    expect(screen.getByText('در حال اشتراک صفحه')).toBeTruthy();
  });
});
