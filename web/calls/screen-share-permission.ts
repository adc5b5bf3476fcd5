import { z } from 'zod';
import { getHostBridge, invokeHost } from '../core/host/host-bridge';

/**
 * Asks the desktop host whether screen capture is allowed. Outside the desktop, or when the
 * command fails, the answer is yes and the web view's own capture request decides.
 */
export async function screenShareAllowed(): Promise<boolean> {
  if (!getHostBridge()) return true;
  try {
    const answer = await invokeHost('request_os_screen_share_access', {}, z.object({ screen: z.boolean() }).passthrough());
    return answer.screen;
  } catch {
    return true;
  }
}
