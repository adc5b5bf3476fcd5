import type { NotificationAction } from '../ipc/notification-model';
import { routeForTarget } from '../../core/shell/notification-targets';

export type DispatchOutcome = 'handled' | 'cancelled' | 'failed' | 'main-not-ready' | 'auth-required';

/** The window's call, as far as notification actions touch it. */
export interface NotificationCallActions {
  /** The call this window is in, if any. */
  activeCall(): { organizationId?: string; liveRoomId: string } | null;
  /** Asks the user whether to leave the current call to go on; true means leave. */
  confirmLeave(): boolean;
  /** Leaves the current call and waits for the server; rejects when that fails. */
  leaveCall(liveRoomId: string): Promise<void>;
  answerRing(liveRoomId: string, conversationId: string): Promise<void>;
  declineRing(liveRoomId: string): Promise<void>;
}

/** What carrying out a notification action in the workspace window needs. */
export interface MainWindowActions {
  bringForward(): Promise<void>;
  activeOrganizationId(): string | null;
  /** Switches the active organization; false when it has no profile or needs a sign-in. */
  switchOrganization(organizationId: string): Promise<boolean>;
  /** Goes to a route inside the running page (the router). */
  navigate(route: string): void;
  /** Loads a route as a new page: what a switch to another organization needs. */
  loadPage(route: string): void;
  markAlertRead(alertId: string): Promise<void>;
  /** Sends a chat message to a conversation of the active organization, as a reply when `replyToId` is given. */
  sendReply(conversationId: string, text: string, replyToId: string | null): Promise<void>;
  calls: NotificationCallActions;
}

/** An action that would take the user out of the current call: another organization, or another ring. */
function conflictsWithCall(action: NotificationAction, call: { organizationId?: string; liveRoomId: string }, activeOrganizationId: string | null): boolean {
  const { organizationId, target } = action.target;
  if (organizationId !== (call.organizationId ?? activeOrganizationId)) return true;
  return action.type === 'answer-ring' && target.type === 'call-room' && target.roomId !== call.liveRoomId;
}

/**
 * Carries out a click on a desktop notification in the workspace window. Each request ID runs
 * once; a repeated request gets the first one's outcome.
 */
export function createActionDispatcher(actions: MainWindowActions) {
  const outcomes = new Map<string, Promise<DispatchOutcome>>();

  async function run(action: NotificationAction, replyText: string | null): Promise<DispatchOutcome> {
    await actions.bringForward();
    const { organizationId } = action.target;
    const call = actions.calls.activeCall();
    if (call && conflictsWithCall(action, call, actions.activeOrganizationId())) {
      if (!actions.calls.confirmLeave()) return 'cancelled';
      await actions.calls.leaveCall(call.liveRoomId);
    }
    const switching = organizationId !== actions.activeOrganizationId();
    if (switching && !(await actions.switchOrganization(organizationId))) return 'auth-required';
    let outcome: DispatchOutcome = 'failed';
    try {
      outcome = await perform(action, replyText, switching);
      return outcome;
    } finally {
      if (switching) finishSwitch(action, outcome);
    }
  }

  /**
   * A switch made for an action is finished once the action is done, so route, live channel,
   * session and API all show the new organization: the page of the action's target is loaded
   * (the panel when it has none), whether or not the action succeeded; an answered call stays and
   * its conversation opens in the page.
   */
  function finishSwitch(action: NotificationAction, outcome: DispatchOutcome): void {
    const { target } = action.target;
    if (action.type === 'open-target' && outcome === 'handled') return;
    if (action.type === 'answer-ring' && outcome === 'handled' && target.type === 'call-room' && target.conversationId) {
      return actions.navigate(routeForTarget(target));
    }
    let route = '/panel';
    try {
      route = routeForTarget(target);
    } catch {
      // A target without a route of its own (a call room without its conversation) lands on the panel.
    }
    actions.loadPage(route);
  }

  async function perform(action: NotificationAction, replyText: string | null, switching: boolean): Promise<DispatchOutcome> {
    const { target } = action.target;
    switch (action.type) {
      case 'open-target':
        // Within the organization the page stays: a call goes on and requests on their way land.
        if (switching) actions.loadPage(routeForTarget(target));
        else actions.navigate(routeForTarget(target));
        return 'handled';
      case 'mark-read':
        if (!action.alertId) return 'failed';
        await actions.markAlertRead(action.alertId);
        return 'handled';
      case 'answer-ring':
        if (target.type !== 'call-room' || !target.conversationId) return 'failed';
        await actions.calls.answerRing(target.roomId, target.conversationId);
        return 'handled';
      case 'decline-ring':
        if (target.type !== 'call-room') return 'failed';
        await actions.calls.declineRing(target.roomId);
        return 'handled';
      case 'reply': {
        const text = replyText?.trim() ?? '';
        if (!text) return 'failed';
        if (target.type !== 'chat-conversation' && target.type !== 'chat-message' && target.type !== 'chat-thread') return 'failed';
        const replyToId = target.type === 'chat-thread' ? target.threadRootId : target.type === 'chat-message' ? target.messageId : null;
        await actions.sendReply(target.conversationId, text, replyToId);
        return 'handled';
      }
    }
  }

  return {
    /** `replyText` is what the person typed for a `reply` (null when they cancelled the prompt). */
    dispatch(requestId: string, action: NotificationAction, replyText: string | null = null): Promise<DispatchOutcome> {
      let outcome = outcomes.get(requestId);
      if (!outcome) {
        outcome = run(action, replyText).catch((error: unknown) => {
          console.error('Desktop notification action failed', error);
          return 'failed' as const;
        });
        outcomes.set(requestId, outcome);
      }
      return outcome;
    },
  };
}
