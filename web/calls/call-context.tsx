import { useQueryClient } from '@tanstack/react-query';
import { createContext, useContext, useEffect, useMemo, useState, type ReactNode } from 'react';
import { toast } from 'sonner';
import { getRuntimeConfig } from '../core/config/runtime-config';
import { getAccessToken } from '../core/session/session-store';
import { getActiveId } from '../core/profiles/profile-store';
import { useAuth } from '../core/session/auth-provider';
import { useOptionalChat } from '../chat/chat-context';
import { declineRing, leaveLiveRoom, startOrJoinLiveRoom, sendKeepAliveLeave } from './api';
import { primeCallJoinGesture } from './audio-unlock';
import { CallController } from './call-controller';
import { CallStore } from './call-store';
import { CALL_CONFLICT_QUESTION, provideMainWindowCalls } from './main-window-calls';
import { applyLiveRoomEvent } from './live-room-events';
import { liveRoomKeys, parseLiveRoomEvent } from './model';
import { CallPresenceProvider } from '../core/presence/call-presence';

export interface CallContextValue {
  store: CallStore;
  controller: CallController;
  userId: string;
}

const CallContext = createContext<CallContextValue | null>(null);

export function useCalls(): CallContextValue {
  const value = useContext(CallContext);
  if (!value) throw new Error('useCalls must be used inside CallProvider');
  return value;
}

export function useOptionalCalls(): CallContextValue | null {
  return useContext(CallContext);
}

/** The main window's call state and controller, fed by the chat live channel. */
export function CallProvider({ children }: { children: ReactNode }) {
  const client = useQueryClient();
  const chat = useOptionalChat();
  const { user } = useAuth();
  const userId = user?.id ?? '';
  const [store] = useState(() => new CallStore());

  const controller = useMemo(
    () =>
      new CallController({
        store,
        userId,
        organizationId: () => getActiveId() ?? undefined,
        startOrJoin: (conversationId) => startOrJoinLiveRoom(conversationId),
        leave: (liveRoomId) => leaveLiveRoom(liveRoomId),
        decline: (liveRoomId) => declineRing(liveRoomId),
        invalidateRoom: (conversationId) => void client.invalidateQueries({ queryKey: liveRoomKeys.conversation(conversationId) }),
        primeGesture: primeCallJoinGesture,
        error: (text) => toast.error(text),
      }),
    [store, userId, client],
  );
  useEffect(() => controller.start(), [controller]);
  useEffect(() => provideMainWindowCalls({ store, controller }), [store, controller]);

  const socket = chat?.socket;
  const network = chat?.layer.network;
  useEffect(() => {
    if (!socket) return;
    return socket.subscribe((frame) => {
      const event = parseLiveRoomEvent(frame);
      if (event) applyLiveRoomEvent({ store, client, userId, info: (text) => toast.info(text) }, event);
    });
  }, [socket, store, client, userId]);

  // Every (re)open of the live channel refetches the cached rooms: events may have been missed.
  useEffect(() => {
    if (!network) return;
    let open = false;
    const check = () => {
      const nowOpen = network.indicator === 'online';
      if (nowOpen && !open) void client.invalidateQueries({ queryKey: liveRoomKeys.all });
      open = nowOpen;
    };
    check();
    return network.subscribe(check);
  }, [network, client]);

  // A page that goes away for good during a call still leaves the room.
  useEffect(() => {
    const onPageHide = (event: PageTransitionEvent) => {
      const call = store.activeCall.get();
      if (!call || event.persisted) return;
      sendKeepAliveLeave(getRuntimeConfig().chatApiUrl, call.liveRoomId, getAccessToken());
    };
    window.addEventListener('pagehide', onPageHide);
    return () => window.removeEventListener('pagehide', onPageHide);
  }, [store]);

  const value = useMemo(() => ({ store, controller, userId }), [store, controller, userId]);
  const presence = useMemo(() => ({ userId, liveRooms: store.liveRooms, activeCall: store.activeCall }), [store, userId]);
  return (
    <CallContext.Provider value={value}>
      <CallPresenceProvider value={presence}>{children}</CallPresenceProvider>
    </CallContext.Provider>
  );
}

export { CALL_CONFLICT_QUESTION };

/**
 * Asked before answering a ring of another room or switching organization while a call runs:
 * true means the current call was left (or there was none), false that the user cancelled.
 * A failed leave is thrown.
 */
export async function confirmCallConflict(calls: CallContextValue | null, ask: (text: string) => boolean = (text) => window.confirm(text)): Promise<boolean> {
  const call = calls?.store.activeCall.get();
  if (!calls || !call) return true;
  if (!ask(CALL_CONFLICT_QUESTION)) return false;
  await calls.controller.leaveCall(call.liveRoomId);
  return true;
}
