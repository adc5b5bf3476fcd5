import { lazy, Suspense, type ReactNode } from 'react';
import { useAtom } from './call-store';
import { CallProvider, useCalls } from './call-context';
import { ExitNotice } from './exit-notice';
import { IncomingRing } from './incoming-ring';
import { JoiningOverlay } from './joining-overlay';
import './calls.css';

// The media client library is loaded only when the first call starts.
const CallSession = lazy(() => import('./call-session-view'));

function ActiveCallView() {
  const { store, controller } = useCalls();
  const call = useAtom(store.activeCall);
  if (!call) return null;
  return (
    <Suspense fallback={null}>
      <CallSession
        key={call.liveRoomId}
        call={call}
        onLeave={() => void controller.userLeave()}
        onExit={(reason) => controller.exit(call.liveRoomId, reason)}
      />
    </Suspense>
  );
}

/** Calls in the main window: state, rings, the joining overlay, the call view and exit notices. */
export function CallLayer({ children }: { children: ReactNode }) {
  return (
    <CallProvider>
      {children}
      <JoiningOverlay />
      <IncomingRing />
      <ActiveCallView />
      <ExitNotice />
    </CallProvider>
  );
}
