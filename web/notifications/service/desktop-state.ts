import { z } from 'zod';
import { invokeHost, listenHost } from '../../core/host/host-bridge';

const lockState = z.enum(['unknown', 'locked', 'unlocked']);

export const desktopStateSnapshotSchema = z.object({
  lockState,
  powerState: z.enum(['active', 'suspended']),
  explicitQuit: z.boolean(),
});

export const desktopStateEventSchema = z.discriminatedUnion('type', [
  z.strictObject({ version: z.literal(1), type: z.literal('main-window'), visible: z.boolean(), minimized: z.boolean(), focused: z.boolean() }),
  z.strictObject({ version: z.literal(1), type: z.literal('lock-state'), state: lockState }),
  z.strictObject({ version: z.literal(1), type: z.literal('power-state'), state: z.enum(['active', 'suspended']) }),
  z.strictObject({ version: z.literal(1), type: z.literal('explicit-quit') }),
]);
export type DesktopStateEvent = z.infer<typeof desktopStateEventSchema>;

export const readDesktopState = () => invokeHost('read_desktop_state', {}, desktopStateSnapshotSchema);

export const listenDesktopState = (handler: (event: DesktopStateEvent) => void) =>
  listenHost('braxo:desktop-state', desktopStateEventSchema, handler);
