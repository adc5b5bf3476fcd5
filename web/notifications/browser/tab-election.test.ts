import { describe, expect, it } from 'vitest';
import { leaderKey, TabElection, type LeaderChannel } from './tab-election';

const SESSION = 'sess-1';

function memoryStorage(): Storage {
  const items = new Map<string, string>();
  return {
    get length() {
      return items.size;
    },
    clear: () => items.clear(),
    getItem: (key) => items.get(key) ?? null,
    key: (index) => [...items.keys()][index] ?? null,
    removeItem: (key) => void items.delete(key),
    setItem: (key, value) => void items.set(key, value),
  };
}

/** Tabs of one browser: shared storage, one broadcast bus, one clock, timers run by hand. */
function browser({ withStorage = true, withChannel = true } = {}) {
  const storage = withStorage ? memoryStorage() : null;
  const channels = new Set<LeaderChannel>();
  let now = 1_000_000;
  const tabs = new Map<string, { election: TabElection; visible: boolean; leader: boolean; tick: () => void }>();

  function open(tabId: string, visible = true) {
    const channel: LeaderChannel = {
      onmessage: null,
      postMessage: (message) => {
        for (const other of channels) if (other !== channel) other.onmessage?.({ data: structuredClone(message) });
      },
      close: () => void channels.delete(channel),
    };
    if (withChannel) channels.add(channel);
    let tick = () => {};
    const tab = {
      visible,
      leader: false,
      tick: () => tick(),
      election: null as unknown as TabElection,
    };
    tab.election = new TabElection({
      sessionId: SESSION,
      storage,
      channel: withChannel ? channel : null,
      tabId,
      now: () => now,
      isVisible: () => tab.visible,
      focusedTarget: () => null,
      onLeadershipChange: (leader) => (tab.leader = leader),
      setInterval: (task) => {
        tick = task;
        return () => (tick = () => {});
      },
    });
    tabs.set(tabId, tab);
    tab.election.start();
    return tab;
  }

  const leaders = () => [...tabs].filter(([, tab]) => tab.leader).map(([id]) => id);
  const tickAll = () => tabs.forEach((tab) => tab.tick());
  return {
    storage,
    open,
    broadcast: (message: unknown) => channels.forEach((channel) => channel.onmessage?.({ data: message })),
    leaders,
    tickAll,
    advance: (ms: number) => (now += ms),
    kill: (tabId: string) => {
      const tab = tabs.get(tabId)!;
      tab.tick = () => {};
      tabs.delete(tabId);
    },
    tabs,
  };
}

describe('tab election', () => {
  it.each<[string, (b: ReturnType<typeof browser>) => void, string[]]>([
    [
      'two visible tabs: the smaller tab ID leads',
      (b) => {
        b.open('200-b');
        b.open('100-a');
        b.tickAll();
      },
      ['200-b'],
    ],
    [
      'two visible tabs opened at once: the smaller ID wins the first election',
      (b) => {
        const late = b.open('200-b');
        late.election.destroy();
        b.tabs.delete('200-b');
        b.open('100-a');
        b.open('200-b');
        b.tickAll();
      },
      ['100-a'],
    ],
    [
      'hiding the leader hands over to the visible tab within one heartbeat',
      (b) => {
        const first = b.open('100-a');
        b.open('200-b');
        first.visible = false;
        first.election.reportState();
        b.tabs.get('200-b')!.tick();
      },
      ['200-b'],
    ],
    [
      'closing the leader hands over at once through release',
      (b) => {
        const first = b.open('100-a');
        b.open('200-b');
        first.election.destroy();
        b.tabs.delete('100-a');
      },
      ['200-b'],
    ],
    [
      'a killed leader is replaced only once its lease is stale',
      (b) => {
        b.open('100-a');
        b.open('200-b');
        b.kill('100-a');
        b.advance(15_000);
        b.tickAll();
      },
      [],
    ],
    [
      'a killed leader is replaced after 15 s',
      (b) => {
        b.open('100-a');
        b.open('200-b');
        b.kill('100-a');
        b.advance(15_001);
        b.tickAll();
      },
      ['200-b'],
    ],
    [
      'all tabs hidden: the sitting owner stays',
      (b) => {
        b.open('200-b', false);
        b.open('100-a', false);
        b.tickAll();
      },
      ['200-b'],
    ],
  ])('%s', (_name, steps, leaders) => {
    const b = browser();
    steps(b);
    expect(b.leaders()).toEqual(leaders);
  });

  it('works through storage alone without a broadcast channel', () => {
    const b = browser({ withChannel: false });
    const first = b.open('100-a');
    b.open('200-b');
    first.visible = false;
    first.election.reportState();
    b.tabs.get('200-b')!.tick();
    expect(b.leaders()).toEqual(['200-b']);
  });

  it('leads as the rightful owner when there is no local storage', () => {
    const b = browser({ withStorage: false });
    b.open('100-a');
    expect(b.leaders()).toEqual(['100-a']);
  });

  it('reports all tabs hidden only when every fresh lease is hidden, and removes its lease on destroy', () => {
    const b = browser();
    const first = b.open('100-a', false);
    const second = b.open('200-b', true);
    expect(first.election.allTabsHidden()).toBe(false);
    second.visible = false;
    second.election.reportState();
    first.election.reportState();
    expect(first.election.allTabsHidden()).toBe(true);
    first.election.destroy();
    expect(JSON.parse(b.storage!.getItem(leaderKey(SESSION))!).tabId).toBe('200-b');
    expect(Object.keys(JSON.parse(b.storage!.getItem(`braxo-notification-presence:${SESSION}`)!))).toEqual(['200-b']);
  });

  it('ignores heartbeats of another session and malformed messages', () => {
    const b = browser();
    b.open('100-a', false);
    const visibleLease = { tabId: '000-x', visible: true, focusedTarget: null, renewedAt: 1_000_000 };
    b.broadcast({ type: 'heartbeat', sessionId: 'another-session', lease: visibleLease });
    b.broadcast({ type: 'heartbeat', sessionId: SESSION, lease: { ...visibleLease, extra: 1 } });
    b.broadcast({ type: 'release', sessionId: SESSION });
    expect(b.leaders()).toEqual(['100-a']);
    b.broadcast({ type: 'heartbeat', sessionId: SESSION, lease: visibleLease });
    expect(b.leaders()).toEqual([]);
  });
});
