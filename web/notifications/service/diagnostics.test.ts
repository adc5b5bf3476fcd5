import { describe, expect, it } from 'vitest';
import { DiagnosticsRecorder, KEPT_CHANGES, type ServiceDiagnostics } from './diagnostics';
import type { TrayConnectionState, TrayState } from './runtime-publisher';

function tray(states: Record<string, TrayConnectionState>): TrayState {
  const organizations = Object.entries(states).map(([organizationId, connectionState]) => ({
    organizationId,
    organizationName: organizationId,
    logoUrl: null,
    unreadCount: 0,
    connectionState,
    action: { type: 'switch-organization' as const, organizationId },
  }));
  return { version: 1, totalUnread: 0, activeOrganizationId: null, organizations };
}

describe('service diagnostics', () => {
  it.each<[string, TrayConnectionState[], TrayConnectionState[]]>([
    ['a plain start', ['connecting', 'connected'], ['connecting', 'connected']],
    ['repeats collapsed', ['connecting', 'connecting', 'connected', 'connected'], ['connecting', 'connected']],
    [
      'a lost server and its return',
      ['connected', 'retrying', 'retrying', 'connected'],
      ['connected', 'retrying', 'connected'],
    ],
  ])('records the connection states of %s', (_name, sent, recorded) => {
    const recorder = new DiagnosticsRecorder();
    for (const state of sent) recorder.recordTray(tray({ 'a.localhost': state, 'b.localhost': 'disconnected' }));
    expect(recorder.connectionStates('a.localhost')).toEqual(recorded);
    expect(recorder.connectionStates('b.localhost')).toEqual(['disconnected']);
    expect(recorder.connectionStates('c.localhost')).toEqual([]);
  });

  it('keeps the latest changes only', () => {
    const recorder = new DiagnosticsRecorder();
    for (let i = 0; i < KEPT_CHANGES + 10; i += 1) recorder.recordTray(tray({ 'a.localhost': i % 2 ? 'retrying' : 'connected' }));
    const states = recorder.connectionStates('a.localhost');
    expect(states).toHaveLength(KEPT_CHANGES);
    expect(states.at(-1)).toBe('retrying');
  });

  it('is readable on the window, read-only', () => {
    const recorder = new DiagnosticsRecorder();
    const target = {} as { braxoNotificationService?: ServiceDiagnostics };
    recorder.publishOn(target);
    const last = tray({ 'a.localhost': 'connected' });
    recorder.recordTray(last);
    expect(target.braxoNotificationService?.lastTrayState).toBe(last);
    expect(target.braxoNotificationService?.connectionStates('a.localhost')).toEqual(['connected']);
    expect(Object.isFrozen(target.braxoNotificationService)).toBe(true);
  });
});
