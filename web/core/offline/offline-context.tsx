import { useQueryClient } from '@tanstack/react-query';
import { createContext, useContext, useEffect, useState, useSyncExternalStore, type ReactNode } from 'react';
import type { NetworkIndicator } from './network-state';
import { OfflineLayer } from './offline-layer';

const OfflineContext = createContext<OfflineLayer | null>(null);

/**
 * Gives the tree the window's offline layer, made on first mount unless a test hands one in,
 * and keeps its user in step with the signed-in one.
 */
export function OfflineProvider({ userId, layer, children }: { userId: string | null; layer?: OfflineLayer; children: ReactNode }) {
  const client = useQueryClient();
  const [own] = useState(() => layer ?? new OfflineLayer(client));
  useEffect(() => {
    if (layer) return;
    own.start();
    return () => own.dispose();
  }, [own, layer]);
  useEffect(() => own.setUser(userId), [own, userId]);
  return <OfflineContext.Provider value={own}>{children}</OfflineContext.Provider>;
}

export function useOfflineLayer(): OfflineLayer {
  const layer = useContext(OfflineContext);
  if (!layer) throw new Error('useOfflineLayer must be used inside OfflineProvider');
  return layer;
}

/** Whether an offline layer is already provided above (the shell may provide one). */
export function useOptionalOfflineLayer(): OfflineLayer | null {
  return useContext(OfflineContext);
}

export function useNetworkIndicator(): NetworkIndicator {
  const { network } = useOfflineLayer();
  return useSyncExternalStore(
    (onChange) => network.subscribe(onChange),
    () => network.indicator,
  );
}
