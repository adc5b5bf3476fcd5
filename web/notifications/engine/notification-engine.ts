import type { DisplayModel, EventAction, NotificationAction } from '../ipc/notification-model';
import type { AcceptInput, AcceptResult, NotificationEvent } from '../stream/stream-frames';
import { isDndActive } from './desktop-settings';
import type { EventStore } from './event-store';
import {
  NotificationEngineDisposedError,
  type ActionDispatcher,
  type Clock,
  type Device,
  type PresentationHandle,
  type Presenter,
  type Scheduler,
  type Sound,
} from './engine-types';
import { groupKeyOf, overflowGroupKey, ringGroupKey } from './group-key';
import { reducePreview } from './preview-level';

export const MAX_ORDINARY_PRESENTATIONS = 3;
export const FRESHNESS_MS = 60_000;
export const ONLINE_ONLY_MEMORY = 4096;

interface Shown {
  handle: PresentationHandle;
  model: DisplayModel;
  order: number;
}

export interface EngineOptions {
  store: EventStore;
  presenter: Presenter;
  clock: Clock;
  scheduler: Scheduler;
  device: Device;
  sound: Sound;
  actions: ActionDispatcher;
}

const scope = (organizationId: string, action: EventAction): NotificationAction =>
  ({ ...action, target: { organizationId, target: action.target } }) as NotificationAction;

/**
 * One organization's notification engine: records each event once, decides whether it may be
 * shown, groups it with what is on screen and keeps at most three ordinary presentations.
 */
export class NotificationEngine {
  readonly #o: EngineOptions;
  readonly #shown = new Map<string, Shown>();
  readonly #ringTimers = new Map<string, { cancel(): void }>();
  readonly #onlineOnly: string[] = [];
  readonly #onlineOnlySet = new Set<string>();
  #queue: Promise<void> = Promise.resolve();
  #marking: Promise<void> = Promise.resolve();
  #order = 0;
  #generation = 0;
  #disposed = false;

  constructor(options: EngineOptions) {
    this.#o = options;
  }

  #check(generation = this.#generation): void {
    if (this.#disposed || generation !== this.#generation) throw new NotificationEngineDisposedError();
  }

  #fresh(input: AcceptInput): boolean {
    if (input.presentation === 'silent') return false;
    if (input.event.kind === 'chat.call.rang') return true;
    return Date.parse(this.#o.clock.now()) - Date.parse(input.event.occurredAt) <= FRESHNESS_MS;
  }

  async accept(input: AcceptInput): Promise<AcceptResult> {
    this.#check();
    const generation = this.#generation;
    const { organizationId, event } = input;
    if (input.delivery === 'online-only') {
      const key = `${organizationId}:${event.eventId}`;
      if (this.#onlineOnlySet.has(key)) return { accepted: false, duplicate: true, ackCursor: input.cursor };
      this.#onlineOnly.push(key);
      this.#onlineOnlySet.add(key);
      if (this.#onlineOnly.length > ONLINE_ONLY_MEMORY) this.#onlineOnlySet.delete(this.#onlineOnly.shift()!);
      if (this.#fresh(input)) this.#enqueue(organizationId, event, false);
      return { accepted: true, duplicate: false, ackCursor: input.cursor };
    }
    const outcome = await this.#o.store.accept(organizationId, event);
    this.#check(generation);
    if (outcome === 'duplicate') return { accepted: false, duplicate: true, ackCursor: input.cursor };
    if (this.#fresh(input)) this.#enqueue(organizationId, event, true);
    else await this.#o.store.markDisplayed(organizationId, event.eventId, this.#o.clock.now());
    return { accepted: true, duplicate: false, ackCursor: input.cursor };
  }

  #enqueue(organizationId: string, event: NotificationEvent, stored: boolean): Promise<void> {
    const generation = this.#generation;
    const run = this.#queue.then(async () => {
      if (this.#disposed || generation !== this.#generation) return;
      try {
        await this.#present(organizationId, event, stored, generation);
      } catch {
        // A failed presentation stays pending in the store until the next drain.
      }
    });
    this.#queue = run;
    return run;
  }

  async #markDisplayed(organizationId: string, eventIds: string[], stored = true): Promise<void> {
    if (!stored) return;
    const now = this.#o.clock.now();
    // Issued together, so the store writes them in one transaction.
    await Promise.all(eventIds.map((id) => this.#o.store.markDisplayed(organizationId, id, now)));
  }

  /**
   * Marks shown without holding up the next presentation: marks made while the store writes
   * go out together in its next transaction. `settled` waits for them.
   */
  #markShownLater(organizationId: string, eventIds: string[], stored: boolean): void {
    if (!stored) return;
    const marked = this.#markDisplayed(organizationId, eventIds).catch(() => undefined);
    this.#marking = Promise.all([this.#marking, marked]).then(() => undefined);
  }

  #decide(organizationId: string, event: NotificationEvent, groupKey: string): DisplayModel['preview'] | null {
    const state = this.#o.device.state();
    if (state.locked) return null;
    if (isDndActive(state.desktopDnd, this.#o.clock.now())) return null;
    if (state.focusedTargets.some((focused) => groupKeyOf(focused.organizationId, focused.target) === groupKey)) return null;
    return reducePreview(event.preview, state.previewByOrganization[organizationId]);
  }

  #model(organizationId: string, event: NotificationEvent, preview: DisplayModel['preview']): DisplayModel {
    const ring = event.kind === 'chat.call.rang';
    return {
      kind: ring ? 'ring' : 'notification',
      organizationId,
      organizationName: event.preview.organizationName,
      groupKey: ring ? ringGroupKey(organizationId, event.eventId) : groupKeyOf(organizationId, event.target),
      target: { organizationId, target: event.target },
      preview,
      eventIds: [event.eventId],
      count: 1,
      actions: event.actions.map((action) => scope(organizationId, action)),
      ...(ring ? { expiresAt: event.expiresAt } : {}),
    };
  }

  #ordinary(): Shown[] {
    return [...this.#shown.values()].filter((shown) => shown.model.kind !== 'ring').sort((a, b) => a.order - b.order);
  }

  async #close(shown: Shown): Promise<void> {
    this.#shown.delete(shown.handle.id);
    this.#ringTimers.get(shown.handle.id)?.cancel();
    this.#ringTimers.delete(shown.handle.id);
    await this.#o.presenter.dismiss(shown.handle);
  }

  async #present(organizationId: string, event: NotificationEvent, stored: boolean, generation: number): Promise<void> {
    const now = this.#o.clock.now();
    const ring = event.kind === 'chat.call.rang';
    if (ring && !(event.expiresAt > now)) return this.#markShownLater(organizationId, [event.eventId], stored);
    const groupKey = ring ? ringGroupKey(organizationId, event.eventId) : groupKeyOf(organizationId, event.target);
    const preview = this.#decide(organizationId, event, groupKey);
    if (!preview) return this.#markShownLater(organizationId, [event.eventId], stored);
    const model = this.#model(organizationId, event, preview);
    const { presenter, sound } = this.#o;

    if (ring) {
      const existing = [...this.#shown.values()].find((shown) => shown.model.groupKey === groupKey);
      let target = existing;
      if (!target) {
        const oldest = this.#ordinary()[0];
        if (oldest) await this.#close(oldest);
        const handle = await presenter.present(model);
        this.#check(generation);
        target = { handle, model, order: ++this.#order };
        this.#shown.set(handle.id, target);
      }
      this.#scheduleRingExpiry(organizationId, target, stored);
      if (stored) await this.#o.store.markRingActive(organizationId, event.eventId);
      return;
    }

    const same = [...this.#shown.values()].find((shown) => shown.model.kind === 'notification' && shown.model.groupKey === groupKey);
    const ordinary = this.#ordinary();
    if (same) {
      const merged: DisplayModel = {
        ...same.model,
        preview: model.preview,
        actions: model.actions,
        eventIds: [...same.model.eventIds, ...model.eventIds].slice(-100),
        count: Math.min(10000, same.model.count + model.count),
      };
      await presenter.update(same.handle, merged);
      same.model = merged;
      sound.play(merged);
    } else if (ordinary.length < MAX_ORDINARY_PRESENTATIONS) {
      const handle = await presenter.present(model);
      this.#check(generation);
      this.#shown.set(handle.id, { handle, model, order: ++this.#order });
      sound.play(model);
    } else {
      const ofOrganization = ordinary.filter((shown) => shown.model.organizationId === organizationId);
      const victim = ofOrganization.find((shown) => shown.model.kind === 'overflow') ?? ofOrganization[0];
      const overflow = (base: { eventIds: string[]; count: number } | null): DisplayModel => ({
        ...model,
        kind: 'overflow',
        groupKey: overflowGroupKey(organizationId),
        preview: { level: 'organization-only', organizationName: model.organizationName },
        eventIds: [...(base?.eventIds ?? []), ...model.eventIds].slice(-100),
        count: Math.min(10000, (base?.count ?? 0) + model.count),
        actions: [],
      });
      if (victim) {
        const merged = overflow(victim.model);
        await presenter.update(victim.handle, merged);
        victim.model = merged;
        sound.play(merged);
      } else {
        await this.#close(ordinary[0]!);
        const fresh = overflow(null);
        const handle = await presenter.present(fresh);
        this.#check(generation);
        this.#shown.set(handle.id, { handle, model: fresh, order: ++this.#order });
        sound.play(fresh);
      }
    }
    this.#markShownLater(organizationId, [event.eventId], stored);
  }

  #scheduleRingExpiry(organizationId: string, shown: Shown, stored: boolean): void {
    const at = shown.model.expiresAt;
    if (!at) return;
    this.#ringTimers.get(shown.handle.id)?.cancel();
    const generation = this.#generation;
    const fire = () => {
      if (this.#disposed || generation !== this.#generation) return;
      if (this.#o.clock.now() < at) {
        this.#ringTimers.set(shown.handle.id, this.#o.scheduler.schedule(at, fire));
        return;
      }
      this.#ringTimers.delete(shown.handle.id);
      if (this.#shown.get(shown.handle.id) === shown) {
        this.#shown.delete(shown.handle.id);
        this.#o.presenter.dismiss(shown.handle).catch(() => undefined);
      }
      void this.#markDisplayed(organizationId, shown.model.eventIds, stored).catch(() => undefined);
    };
    this.#ringTimers.set(shown.handle.id, this.#o.scheduler.schedule(at, fire));
  }

  /** Resolves when every queued presentation has run and its event is marked shown. */
  async settled(): Promise<void> {
    let queue: Promise<void>;
    do {
      queue = this.#queue;
      await queue;
      await this.#marking;
    } while (queue !== this.#queue);
  }

  /** Shows what the store still holds for the organization. */
  async drain(organizationId: string): Promise<void> {
    this.#check();
    const generation = this.#generation;
    await this.settled();
    this.#check(generation);
    const now = this.#o.clock.now();
    for (const { event } of await this.#o.store.activeRings(organizationId)) {
      if (event.kind !== 'chat.call.rang' || !(event.expiresAt > now)) {
        await this.#o.store.markDisplayed(organizationId, event.eventId, now);
        continue;
      }
      const key = ringGroupKey(organizationId, event.eventId);
      if (![...this.#shown.values()].some((shown) => shown.model.groupKey === key)) {
        await this.#enqueue(organizationId, event, true);
      }
    }
    for (const { event } of await this.#o.store.pending(organizationId)) await this.#enqueue(organizationId, event, true);
    this.#check(generation);
  }

  async dismiss(handle: PresentationHandle): Promise<void> {
    this.#check();
    const shown = this.#shown.get(handle.id);
    if (!shown || shown.model.kind === 'ring') return;
    await this.#close(shown);
  }

  async perform(handle: PresentationHandle, type: NotificationAction['type']): Promise<void> {
    this.#check();
    const shown = this.#shown.get(handle.id);
    const action = shown?.model.actions.find((candidate) => candidate.type === type);
    if (!shown || !action) return;
    await this.#o.actions.dispatch(action);
    if (shown.model.kind === 'ring' && (type === 'answer-ring' || type === 'decline-ring')) {
      await this.#close(shown);
      await this.#markDisplayed(shown.model.organizationId, shown.model.eventIds);
      return;
    }
    if (type === 'open-target') {
      const markRead = shown.model.actions.find((candidate) => candidate.type === 'mark-read');
      if (markRead) await this.#o.actions.dispatch(markRead);
    }
    if (this.#shown.has(handle.id)) await this.#close(shown);
  }

  /** The user closed it on screen: forget it without telling the presenter. */
  releaseClosedPresentation(handle: PresentationHandle): void {
    this.#shown.delete(handle.id);
    this.#ringTimers.get(handle.id)?.cancel();
    this.#ringTimers.delete(handle.id);
  }

  async suppressReadAlerts(alertIds: string[]): Promise<string[]> {
    this.#check();
    const ids = new Set(alertIds);
    const closed: string[] = [];
    for (const shown of this.#ordinary()) {
      if (shown.model.actions.some((action) => action.type === 'mark-read' && action.alertId && ids.has(action.alertId))) {
        await this.#close(shown);
        closed.push(shown.handle.id);
      }
    }
    const now = this.#o.clock.now();
    for (const { organizationId, event } of await this.#o.store.pending()) {
      if (event.alertId && ids.has(event.alertId)) await this.#o.store.markDisplayed(organizationId, event.eventId, now);
    }
    return closed;
  }

  async removeEvents(organizationId: string, eventIds: string[]): Promise<string[]> {
    this.#check();
    await this.settled();
    const ids = new Set(eventIds);
    const closed: string[] = [];
    for (const shown of [...this.#shown.values()]) {
      if (shown.model.organizationId === organizationId && shown.model.eventIds.some((id) => ids.has(id))) {
        await this.#close(shown);
        closed.push(shown.handle.id);
      }
    }
    const now = this.#o.clock.now();
    const held = [...(await this.#o.store.pending(organizationId)), ...(await this.#o.store.activeRings(organizationId))];
    for (const { event } of held) if (ids.has(event.eventId)) await this.#o.store.markDisplayed(organizationId, event.eventId, now);
    return closed;
  }

  async prune(before: string): Promise<void> {
    this.#check();
    await this.#o.store.prune(before);
  }

  dispose(): void {
    this.#disposed = true;
    this.#generation += 1;
    for (const timer of this.#ringTimers.values()) timer.cancel();
    this.#ringTimers.clear();
    this.#shown.clear();
  }
}
