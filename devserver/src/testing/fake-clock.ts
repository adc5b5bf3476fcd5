import type { Clock } from "../util/clock.js";

/** A clock that only moves when told to. */
export class FakeClock implements Clock {
  #now: number;

  constructor(start = Date.parse("2026-08-01T10:00:00.000Z")) {
    this.#now = start;
  }

  now(): number {
    return this.#now;
  }

  advanceSeconds(seconds: number): void {
    this.#now += seconds * 1000;
  }
}
