import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { ApiError } from '../../core/api/api-error';
import { DayNoteSaver, FLUSH_DELAY_MS, RETRY_DELAY_MS } from './day-note-saver';

/** A server whose saves answer when the test says so, and a clock the test moves. */
function harness() {
  const puts: { date: string; content: string; answer(error?: unknown): Promise<void> }[] = [];
  const events: string[] = [];
  const timers: { run(): void; ms: number }[] = [];
  const saver = new DayNoteSaver({
    put: (date, content) =>
      new Promise((resolve, reject) => {
        puts.push({
          date,
          content,
          answer: async (error) => {
            if (error) reject(error);
            else resolve(undefined);
            // Let the saver's handlers run, as a person would wait for the answer to show.
            for (let tick = 0; tick < 5; tick += 1) await Promise.resolve();
          },
        });
      }),
    saved: (date, content) => events.push(`saved ${date} ${content}`),
    cancelReads: () => events.push('cancel reads'),
    refetch: () => events.push('refetch'),
    setTimer: (run, ms) => {
      const timer = { run, ms };
      timers.push(timer);
      return timer;
    },
    clearTimer: (handle) => timers.splice(timers.indexOf(handle as (typeof timers)[number]), 1),
  });
  const fire = () => {
    const timer = timers.shift();
    if (!timer) throw new Error('no timer is set');
    timer.run();
    return timer.ms;
  };
  return { saver, puts, events, timers, fire };
}

describe('unsaved day notes', () => {
  beforeEach(() => vi.spyOn(console, 'warn').mockImplementation(() => {}));
  afterEach(() => vi.restoreAllMocks());

  it('sends the last of quick changes 600 ms after it, once, and forgets it when saved', async () => {
    const { saver, puts, events, fire } = harness();
    saver.edit('2026-12-15', '<p>خ</p>');
    saver.edit('2026-12-15', '<p>خرید</p>');
    expect(saver.pending.get('2026-12-15')).toBe('<p>خرید</p>');
    expect(fire()).toBe(FLUSH_DELAY_MS);
    expect(puts.map((put) => put.content)).toEqual(['<p>خرید</p>']);
    await puts[0]!.answer();
    expect(saver.hasPending()).toBe(false);
    expect(events).toEqual(['cancel reads', 'saved 2026-12-15 <p>خرید</p>', 'refetch']);
  });

  it('keeps one save in flight per day: a change typed meanwhile goes after the answer, and stays until saved', async () => {
    const { saver, puts, events, fire, timers } = harness();
    saver.edit('2026-12-15', 'اول');
    saver.edit('2026-12-16', 'روز دیگر');
    fire();
    saver.edit('2026-12-15', 'دوم');
    fire();
    // The second round sends nothing for a day whose save is still out.
    expect(puts.map((put) => `${put.date} ${put.content}`)).toEqual(['2026-12-15 اول', '2026-12-16 روز دیگر']);
    await puts[0]!.answer();
    expect(saver.pending.get('2026-12-15')).toBe('دوم');
    expect(puts.map((put) => put.content)).toEqual(['اول', 'روز دیگر', 'دوم']);
    await puts[1]!.answer();
    expect(events).not.toContain('refetch');
    await puts[2]!.answer();
    expect(saver.hasPending()).toBe(false);
    expect(events.filter((event) => event === 'refetch')).toHaveLength(1);
    expect(events.at(-2)).toBe('saved 2026-12-15 دوم');
    expect(timers).toHaveLength(0);
  });

  it.each([
    ['a day deleted elsewhere', 404, false],
    ['a day gone', 410, false],
    ['a refused note', 422, false],
    ['a server fault', 500, true],
    ['no answer', 0, true],
  ])('after %s (%i) the note is kept for another try: %s', async (_what, status, kept) => {
    const { saver, puts, events, fire, timers } = harness();
    saver.edit('2026-12-15', 'متن');
    fire();
    await puts[0]!.answer(new ApiError({ message: 'failed', status }));
    expect(saver.hasPending()).toBe(kept);
    expect(events).toContain('refetch');
    if (!kept) {
      expect(timers).toHaveLength(0);
      return;
    }
    expect(fire()).toBe(RETRY_DELAY_MS);
    await puts[1]!.answer();
    expect(puts.map((put) => put.content)).toEqual(['متن', 'متن']);
    expect(saver.hasPending()).toBe(false);
  });

  it('does not drop a newer change when the older save is refused', async () => {
    const { saver, puts, fire } = harness();
    saver.edit('2026-12-15', 'قدیمی');
    fire();
    saver.edit('2026-12-15', 'تازه');
    await puts[0]!.answer(new ApiError({ message: 'gone', status: 410 }));
    expect(saver.pending.get('2026-12-15')).toBe('تازه');
  });

  it('flushes at once on demand and resolves when every save has answered', async () => {
    const { saver, puts, timers } = harness();
    saver.edit('2026-12-15', 'متن');
    let done = false;
    const flushed = saver.flush().then(() => (done = true));
    expect(timers).toHaveLength(0);
    expect(puts).toHaveLength(1);
    await Promise.resolve();
    expect(done).toBe(false);
    await puts[0]!.answer();
    await flushed;
    expect(done).toBe(true);
  });
});
