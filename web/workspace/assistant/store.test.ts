import { describe, expect, it } from 'vitest';
import { CANCELLED_TEXT, createAssistantStore, NEW_SESSION_TITLE, REPLY_TEXT } from './store';

/** A store on a clock the test moves; `clearTimer` may be told to miss, as a timer already queued would. */
function harness({ clearMisses = false, random = 0.5 } = {}) {
  let now = 1_000;
  let ids = 0;
  const timers: { run(): void; at: number; cleared: boolean }[] = [];
  const store = createAssistantStore({
    now: () => now,
    random: () => random,
    newId: () => `id-${(ids += 1)}`,
    setTimer: (run, ms) => {
      const timer = { run, at: now + ms, cleared: false };
      timers.push(timer);
      return timer;
    },
    clearTimer: (handle) => {
      if (!clearMisses) (handle as (typeof timers)[number]).cleared = true;
    },
  });
  const advance = (ms: number) => {
    now += ms;
    for (const timer of [...timers]) {
      if (timer.at <= now && !timer.cleared) {
        timers.splice(timers.indexOf(timer), 1);
        timer.run();
      }
    }
  };
  const ask = (text: string) => {
    store.setInput(text);
    return store.submit();
  };
  const statuses = () => store.getState().requests.map((request) => request.status);
  return { store, advance, ask, statuses, timers };
}

describe('the assistant', () => {
  it('answers a request after five seconds and a random part of the next, with the fixed notice', () => {
    const { store, advance, ask, statuses, timers } = harness({ random: 0.75 });
    store.newSession();
    expect(ask('یک پیام کوتاه برای تیم')).toBe(true);
    expect(statuses()).toEqual(['running']);
    expect(timers[0]!.at - 1_000).toBe(5_750);
    advance(5_749);
    expect(statuses()).toEqual(['running']);
    advance(1);
    expect(store.getState().requests[0]).toMatchObject({ status: 'completed', reply: REPLY_TEXT });
  });

  it('names a new session after the first 48 characters of its first request, white space collapsed, and lists the latest first', () => {
    const { store, ask, advance } = harness();
    const first = store.newSession();
    advance(10);
    const second = store.newSession();
    expect(store.getState().sessions.map((session) => session.title)).toEqual([NEW_SESSION_TITLE, NEW_SESSION_TITLE]);
    store.activate(first);
    advance(10);
    ask(`  یادآور   جلسه\nفردا ${'ب'.repeat(60)}`);
    const titles = store.getState().sessions.map((session) => [session.id, session.title]);
    expect(titles[0]).toEqual([first, `یادآور جلسه فردا ${'ب'.repeat(31)}`]);
    expect(titles[0]![1]).toHaveLength(48);
    expect(titles[1]).toEqual([second, NEW_SESSION_TITLE]);
  });

  it('runs one request at a time, oldest first, across sessions', () => {
    const { store, ask, advance, statuses } = harness();
    store.newSession();
    ask('اول');
    store.newSession();
    ask('دوم');
    expect(statuses()).toEqual(['running', 'pending']);
    advance(6_000);
    expect(statuses()).toEqual(['completed', 'running']);
    advance(6_000);
    expect(statuses()).toEqual(['completed', 'completed']);
  });

  it.each([
    ['blank text', '   ', false],
    ['no session', 'متن', true],
  ])('ignores a request with %s', (_what, text, withoutSession) => {
    const { store, ask } = harness();
    if (!withoutSession) store.newSession();
    expect(ask(text)).toBe(false);
    expect(store.getState().requests).toEqual([]);
  });

  it('takes no second request in a session while its first is open', () => {
    const { store, ask, advance } = harness();
    store.newSession();
    ask('اول');
    expect(ask('دوم')).toBe(false);
    expect(store.getState().input).toBe('دوم');
    advance(6_000);
    expect(store.submit()).toBe(true);
  });

  it.each([
    ['a timer that is cleared', false],
    ['a timer already on its way when Stop is pressed', true],
  ])('Stop cancels the session’s open requests for good, with %s', (_what, clearMisses) => {
    const { store, ask, advance, statuses } = harness({ clearMisses });
    const first = store.newSession();
    ask('اول');
    const other = store.newSession();
    ask('دیگری');
    store.stop(first);
    expect(store.getState().requests[0]).toMatchObject({ status: 'cancelled', reply: CANCELLED_TEXT });
    // The other session's request starts once the cancelled one is out of the way.
    expect(statuses()).toEqual(['cancelled', 'running']);
    advance(12_000);
    expect(statuses()).toEqual(['cancelled', 'completed']);
    expect(store.getState().requests[0]!.reply).toBe(CANCELLED_TEXT);
    store.activate(other);
    expect(store.getState().activeId).toBe(other);
  });
});
