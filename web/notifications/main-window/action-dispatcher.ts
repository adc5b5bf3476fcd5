import type { NotificationAction } from '../ipc/notification-model';
import { routeForTarget } from '../../core/shell/notification-targets';

export type DispatchOutcome = 'handled' | 'cancelled' | 'failed' | 'main-not-ready' | 'auth-required';

/** What carrying out a notification action in the workspace window needs. */
export interface MainWindowActions {
  bringForward(): Promise<void>;
  activeOrganizationId(): string | null;
  /** Switches the active organization; false when it has no profile or needs a sign-in. */
  switchOrganization(organizationId: string): Promise<boolean>;
  navigate(route: string): void;
  markAlertRead(alertId: string): Promise<void>;
}

/**
 * Carries out a click on a desktop notification in the workspace window. Each request ID runs
 * once; a repeated request gets the first one's outcome.
 */
export function createActionDispatcher(actions: MainWindowActions) {
  const outcomes = new Map<string, Promise<DispatchOutcome>>();

  async function run(action: NotificationAction): Promise<DispatchOutcome> {
    await actions.bringForward();
    const { organizationId, target } = action.target;
    if (organizationId !== actions.activeOrganizationId()) {
      if (!(await actions.switchOrganization(organizationId))) return 'auth-required';
    }
    switch (action.type) {
      case 'open-target':
        actions.navigate(routeForTarget(target));
        return 'handled';
      case 'mark-read':
        if (!action.alertId) return 'failed';
        await actions.markAlertRead(action.alertId);
        return 'handled';
      default:
        // Replies and call answers from a notification are carried out once chat and calls
        // offer them to this window.
        return 'failed';
    }
  }

  return {
    dispatch(requestId: string, action: NotificationAction): Promise<DispatchOutcome> {
      let outcome = outcomes.get(requestId);
      if (!outcome) {
        outcome = run(action).catch((error: unknown) => {
          console.error('Desktop notification action failed', error);
          return 'failed' as const;
        });
        outcomes.set(requestId, outcome);
      }
      return outcome;
    },
  };
}
