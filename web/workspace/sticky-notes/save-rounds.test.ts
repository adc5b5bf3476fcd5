import { QueryClient } from '@tanstack/react-query';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { installFakeHost } from '../../test/fake-host';
import { resetApiClientForTests } from '../../core/api/api-config';
import { saveTenantConfig } from '../../core/config/runtime-config';
import { loadProfiles, resetProfileCopyForTests } from '../../core/profiles/profile-store';
import { switchOrganization } from '../../core/session/organization-switch';
import type { NoteChange, StickyNote } from './model';
import { NoteSaver, notesKey } from './note-saver';
import { FLUSH_INTERVAL_MS, startSaveRounds } from './save-rounds';
import { testNote } from './test-notes';

const config = (domain: string) => ({
  apiBaseUrl: `https://${domain}`,
  chatApiUrl: `https://${domain}`,
  chatWsUrl: `wss://${domain}`,
  appEnvTitle: domain,
  desktopDownloadUrl: `https://${domain}/download`,
});

function boardWithSaver() {
  const client = new QueryClient();
  client.setQueryData(notesKey, [testNote({ id: 'a' })]);
  const sent: { change: NoteChange; answer(): void }[] = [];
  const saver = new NoteSaver({
    client,
    patch: (id, change) => new Promise<StickyNote>((resolve) => sent.push({ change, answer: () => resolve(testNote({ id, ...change })) })),
    log: () => {},
  });
  const stop = startSaveRounds(saver);
  return { saver, sent, stop };
}

afterEach(() => {
  vi.useRealTimers();
  delete window.braxoHost;
  resetProfileCopyForTests();
  resetApiClientForTests();
});

describe('save rounds of the open board', () => {
  it('saves every 5 s and once more when the board closes', () => {
    vi.useFakeTimers();
    const { saver, sent, stop } = boardWithSaver();
    saver.change('a', { title: 'یک' });
    vi.advanceTimersByTime(FLUSH_INTERVAL_MS - 1);
    expect(sent).toHaveLength(0);
    vi.advanceTimersByTime(1);
    expect(sent.map((call) => call.change)).toEqual([{ title: 'یک' }]);
    sent[0]!.answer();
    stop();
    vi.advanceTimersByTime(FLUSH_INTERVAL_MS * 2);
    expect(sent).toHaveLength(1);
  });

  it('asks before the page unloads only while changes are unsaved', () => {
    const { saver, stop } = boardWithSaver();
    const unload = () => {
      const event = new Event('beforeunload', { cancelable: true });
      window.dispatchEvent(event);
      return event.defaultPrevented;
    };
    expect(unload()).toBe(false);
    saver.change('a', { isActive: false });
    expect(unload()).toBe(true);
    stop();
  });

  it('makes an organization switch wait for the changes to be saved, without a question', async () => {
    installFakeHost({
      list_notification_profiles: () => [],
      read_active_notification_organization: () => 'alborz.example.com',
      set_active_notification_organization: () => null,
    });
    await loadProfiles();
    saveTenantConfig('alborz.example.com', config('alborz.example.com'));
    const { saver, sent, stop } = boardWithSaver();
    saver.change('a', { position: { x: 40, y: 8 } });
    const reload = vi.fn();
    const switching = switchOrganization(
      { id: 'zagros.example.com', domain: 'zagros.example.com', appEnvTitle: 'zagros', runtimeConfig: config('zagros.example.com') },
      { navigate: vi.fn(), reload, clearQueries: () => {} },
    );
    await vi.waitFor(() => expect(sent).toHaveLength(1));
    expect(reload).not.toHaveBeenCalled();
    sent[0]!.answer();
    await switching;
    expect(saver.hasPending).toBe(false);
    stop();
  });
});
