import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { ApiError } from '../../core/api/api-error';
import { PROBLEM_MESSAGES } from '../../core/api/problem-details';
import { DAY_REFUSED, DayNoteSaver, FLUSH_DELAY_MS, NOTE_TOO_LARGE, RETRY_DELAY_MS } from './day-note-saver';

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
    ['a day deleted elsewhere', 404, DAY_REFUSED],
    ['a day gone', 410, DAY_REFUSED],
    ['a note larger than the server takes', 413, NOTE_TOO_LARGE],
    ['a refused note', 422, PROBLEM_MESSAGES.VALIDATION_FAILED],
    ['a server fault', 500, null],
    ['no answer', 0, null],
  ])('after %s (%i) the text stays; refused with %s, else tried again', async (_what, status, refusal) => {
    const { saver, puts, events, fire, timers } = harness();
    saver.edit('2026-12-15', 'متن');
    fire();
    const problem = status === 422 ? { type: 'about:blank', title: 'x', status, code: 'VALIDATION_FAILED' as const } : null;
    await puts[0]!.answer(new ApiError({ message: 'failed', status, problem }));
    expect(saver.pending.get('2026-12-15')).toBe('متن');
    expect(events).toContain('refetch');
    if (refusal) {
      expect(saver.refusals.get('2026-12-15')).toBe(refusal);
      // What cannot succeed is not sent again: no retry, and a later round skips it.
      expect(timers).toHaveLength(0);
      await saver.flush();
      expect(puts).toHaveLength(1);
      return;
    }
    expect(saver.refusals.size).toBe(0);
    expect(fire()).toBe(RETRY_DELAY_MS);
    await puts[1]!.answer();
    expect(puts.map((put) => put.content)).toEqual(['متن', 'متن']);
    expect(saver.hasPending()).toBe(false);
  });

  it('sends a refused note again once the person edits it, and forgets it when they discard it', async () => {
    const { saver, puts, events, fire } = harness();
    saver.edit('2026-12-15', 'بلند');
    fire();
    await puts[0]!.answer(new ApiError({ message: 'too large', status: 413 }));
    saver.edit('2026-12-15', 'کوتاه');
    expect(saver.refusals.size).toBe(0);
    fire();
    expect(puts.map((put) => put.content)).toEqual(['بلند', 'کوتاه']);
    await puts[1]!.answer(new ApiError({ message: 'too large', status: 413 }));
    saver.discard('2026-12-15');
    expect(saver.hasPending()).toBe(false);
    expect(saver.refusals.size).toBe(0);
    expect(events.at(-1)).toBe('refetch');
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
