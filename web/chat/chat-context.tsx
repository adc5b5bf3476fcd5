import { useQueryClient, type QueryClient } from '@tanstack/react-query';
import { createContext, useContext, useEffect, useMemo, useState, type ReactNode } from 'react';
import { toast } from 'sonner';
import { currentApiConfiguration, getValidAccessToken } from '../core/api/api-config';
import { getRuntimeConfig } from '../core/config/runtime-config';
import { OfflineProvider, useOfflineLayer, useOptionalOfflineLayer, type OfflineLayer } from '../core/offline';
import { useAuth } from '../core/session/auth-provider';
import type { ChatDeps } from './chat-actions';
import { ChatUiState } from './chat-ui-state';
import { chatOutcomeListener, registerChatHandlers, type Toasts } from './outbox-handlers';
import { catchUpAfterReconnect } from './reconnect-catch-up';
import { applyServerEvent } from './live/apply-event';
import { ChatSocket, type ChatSocketDeps } from './live/chat-socket';
import { UnreadTitle } from './ui/unread-title';

/**
 * After the server said this session ended (the live socket closed with its code): tries a
 * refresh, and when the server refuses it the session ends here as after any refused refresh.
 */
async function endSessionUnlessRecovered(): Promise<void> {
  const configuration = currentApiConfiguration();
  if ((await configuration.tokens.recoverAuthentication()) === 'fatal') configuration.options.onSessionExpired();
}

export interface ChatContextValue {
  client: QueryClient;
  layer: OfflineLayer;
  ui: ChatUiState;
  socket: ChatSocket;
  userId: string;
  profileRole: string | null;
  deps: ChatDeps;
}

const ChatContext = createContext<ChatContextValue | null>(null);

const wiredLayers = new WeakSet<OfflineLayer>();

/** Chat's outbox handlers and outcome listener, attached once per offline layer. */
function wireChatOutbox(layer: OfflineLayer, client: QueryClient, toasts: Toasts, ui: ChatUiState): void {
  if (wiredLayers.has(layer)) return;
  wiredLayers.add(layer);
  registerChatHandlers(layer.outbox, client);
  layer.outbox.setListener(chatOutcomeListener(client, toasts));
  layer.setReconnectHook(() => catchUpAfterReconnect(client, ui.selectedConversationId));
}

export interface ChatSocketProviderProps {
  children: ReactNode;
  /** Tests hand in a socket factory and timers. */
  socketDeps?: Partial<ChatSocketDeps>;
  toasts?: Toasts;
}

/**
 * The chat live connection and chat model for the signed-in person. Mounted inside the
 * protected frame, or by the chat page itself while nothing above provides it.
 */
export function ChatSocketProvider({ children, socketDeps, toasts = toast }: ChatSocketProviderProps) {
  const client = useQueryClient();
  const layer = useOfflineLayer();
  const { user, profile } = useAuth();
  const userId = user?.id ?? '';
  const [ui] = useState(() => new ChatUiState());
  wireChatOutbox(layer, client, toasts, ui);

  const socket = useMemo(() => {
    const presenceTimers = new Map<string, unknown>();
    const setTimer = socketDeps?.setTimer ?? ((run: () => void, ms: number) => setTimeout(run, ms));
    const clearTimer = socketDeps?.clearTimer ?? ((timer: unknown) => clearTimeout(timer as number));
    return new ChatSocket({
      wsUrl: getRuntimeConfig().chatWsUrl,
      getToken: getValidAccessToken,
      // Signed out elsewhere (or switched off by an administrator): the refresh decides, and a refused one ends the session here too.
      onSessionEnded: () => void endSessionUnlessRecovered(),
      onState: (state) => layer.network.setSocketState(state),
      apply: (frame) => applyServerEvent({ client, ui, userId, setTimer, clearTimer, presenceTimers }, frame),
      ...socketDeps,
    });
  }, [client, layer, ui, userId, socketDeps]);

  useEffect(() => {
    if (!userId) return;
    void socket.start();
    return () => socket.dispose();
  }, [socket, userId]);

  const value = useMemo<ChatContextValue>(
    () => ({
      client,
      layer,
      ui,
      socket,
      userId,
      profileRole: profile?.role ?? null,
      deps: {
        client,
        outbox: layer.outbox,
        userId,
        sender: { fullName: profile?.fullName ?? user?.full_name ?? null, avatarUrl: profile?.avatarUrl ?? null },
        isOnline: () => layer.network.online,
      },
    }),
    [client, layer, ui, socket, userId, profile, user],
  );
  return (
    <ChatContext.Provider value={value}>
      <UnreadTitle />
      {children}
    </ChatContext.Provider>
  );
}

/** The offline layer (unless the shell already gives one) and the chat live connection. */
export function ChatProviders({ children, ...rest }: ChatSocketProviderProps) {
  const existing = useOptionalOfflineLayer();
  const { user } = useAuth();
  const inner = <ChatSocketProvider {...rest}>{children}</ChatSocketProvider>;
  return existing ? inner : <OfflineProvider userId={user?.id ?? null}>{inner}</OfflineProvider>;
}

export function useChatSocket(): ChatContextValue {
  const value = useContext(ChatContext);
  if (!value) throw new Error('useChatSocket must be used inside ChatSocketProvider');
  return value;
}

export function useOptionalChat(): ChatContextValue | null {
  return useContext(ChatContext);
}
