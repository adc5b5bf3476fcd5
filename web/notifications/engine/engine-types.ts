import type { DisplayModel, NotificationAction, PreviewLevel, ScopedTarget } from '../ipc/notification-model';
import type { DesktopDnd } from './desktop-settings';

export interface PresentationHandle {
  id: string;
}

/** Shows display models; Part of the contract every presenter (toast, in-page cards) keeps. */
export interface Presenter {
  present(model: DisplayModel): Promise<PresentationHandle>;
  update(handle: PresentationHandle, model: DisplayModel): Promise<void>;
  dismiss(handle: PresentationHandle): Promise<void>;
}

export interface Clock {
  now(): string;
}

export interface Scheduler {
  schedule(at: string, task: () => void): { cancel(): void };
}

export interface DeviceState {
  locked: boolean;
  focusedTargets: ScopedTarget[];
  desktopDnd: DesktopDnd;
  previewByOrganization: Record<string, PreviewLevel>;
}

export interface Device {
  state(): DeviceState;
}

export interface Sound {
  play(model: DisplayModel): void;
}

export interface ActionDispatcher {
  dispatch(action: NotificationAction): Promise<void>;
}

export class NotificationEngineDisposedError extends Error {
  constructor() {
    super('Notification engine has been disposed');
    this.name = 'NotificationEngineDisposedError';
  }
}

export const systemClock: Clock = { now: () => new Date().toISOString() };

/** Runs a task at a timestamp; at once when it is already past. */
export const timerScheduler: Scheduler = {
  schedule(at, task) {
    const timer = setTimeout(task, Math.max(0, Date.parse(at) - Date.now()));
    return { cancel: () => clearTimeout(timer) };
  },
};
