import { z } from 'zod';

export const BROWSER_SETTINGS_KEY = 'braxo-notification-browser-settings:v1';

const settingsSchema = z.strictObject({
  soundEnabled: z.boolean(),
  previewByOrganization: z.record(z.string(), z.enum(['sender-and-preview', 'sender-only', 'organization-only'])),
});
export type BrowserNotificationSettings = z.infer<typeof settingsSchema>;

export const DEFAULT_BROWSER_SETTINGS: BrowserNotificationSettings = { soundEnabled: true, previewByOrganization: {} };

/** The page's notification settings; a missing or malformed value reads as the defaults. */
export function readBrowserSettings(storage: Storage | null = globalThis.localStorage ?? null): BrowserNotificationSettings {
  try {
    const text = storage?.getItem(BROWSER_SETTINGS_KEY);
    if (!text) return DEFAULT_BROWSER_SETTINGS;
    const parsed = settingsSchema.safeParse(JSON.parse(text));
    return parsed.success ? parsed.data : DEFAULT_BROWSER_SETTINGS;
  } catch {
    return DEFAULT_BROWSER_SETTINGS;
  }
}
