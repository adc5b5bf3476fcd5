import { z } from 'zod';
import { readItem, readJson, writeJson } from '../../core/config/local-store';
import { isOrganizationId } from '../../core/profiles/organization-id';
import type { PreviewLevel } from '../ipc/notification-model';
import { timestampSchema } from '../ipc/values';
import { lowerLevel, PREVIEW_ORDER } from './preview-level';

export const DESKTOP_SETTINGS_KEY = 'braxo-desktop-notification-settings:v1';
export const MAX_BACKGROUND_ORGANIZATIONS = 20;

const levelSchema = z.enum(['organization-only', 'sender-only', 'sender-and-preview']);

function isPreviewKey(key: string): boolean {
  if (isOrganizationId(key as unknown)) return true;
  if (key.length > 2048 || key !== key.trim()) return false;
  try {
    const url = new URL(key);
    return (
      (url.protocol === 'http:' || url.protocol === 'https:') &&
      url.hostname !== '' &&
      !url.username &&
      !url.password &&
      !url.search &&
      !url.hash &&
      !key.includes('?') &&
      !key.includes('#')
    );
  } catch {
    return false;
  }
}

const dndSchema = z.strictObject({ enabled: z.boolean(), until: timestampSchema.nullable() });
export const popupPositionSchema = z.enum(['top-right', 'bottom-right', 'bottom-left']);
export type PopupPosition = z.infer<typeof popupPositionSchema>;

export const desktopSettingsSchema = z.strictObject({
  version: z.literal(1),
  desktopDnd: dndSchema,
  popupPosition: popupPositionSchema,
  soundEnabled: z.boolean(),
  previewByOrganization: z.record(z.string().refine(isPreviewKey), levelSchema),
  backgroundOrganizationIds: z
    .array(z.string().refine(isOrganizationId))
    .max(MAX_BACKGROUND_ORGANIZATIONS)
    .refine((ids) => new Set(ids).size === ids.length),
});
export type DesktopSettings = z.infer<typeof desktopSettingsSchema>;
export type DesktopDnd = z.infer<typeof dndSchema>;

export const DEFAULT_DESKTOP_SETTINGS: DesktopSettings = {
  version: 1,
  desktopDnd: { enabled: false, until: null },
  popupPosition: 'bottom-right',
  soundEnabled: true,
  previewByOrganization: {},
  backgroundOrganizationIds: [],
};

export function isDndActive(dnd: DesktopDnd, now: string): boolean {
  return dnd.enabled && (dnd.until === null || now < dnd.until);
}

/** The device's desktop notification settings, shared by every window through local storage. */
export class DesktopSettingsStore {
  #last: { raw: string | null; settings: DesktopSettings } | null = null;

  /** Read at every notification decision, so the same stored text is parsed only once; the answer is frozen. */
  read(): DesktopSettings {
    const raw = readItem(DESKTOP_SETTINGS_KEY);
    if (this.#last && this.#last.raw === raw) return this.#last.settings;
    const parsed = desktopSettingsSchema.safeParse(readJson(DESKTOP_SETTINGS_KEY));
    const settings = parsed.success ? parsed.data : structuredClone(DEFAULT_DESKTOP_SETTINGS);
    for (const part of [settings.desktopDnd, settings.previewByOrganization, settings.backgroundOrganizationIds, settings]) Object.freeze(part);
    this.#last = { raw, settings };
    return settings;
  }

  #write(next: DesktopSettings): DesktopSettings {
    const parsed = desktopSettingsSchema.safeParse(next);
    if (!parsed.success) throw new Error('invalid desktop notification settings');
    writeJson(DESKTOP_SETTINGS_KEY, parsed.data);
    return parsed.data;
  }

  setDesktopDnd(value: DesktopDnd): DesktopSettings {
    if (!dndSchema.safeParse(value).success) throw new Error('invalid Desktop DND window');
    return this.#write({ ...this.read(), desktopDnd: value });
  }

  setPopupPosition(position: PopupPosition): DesktopSettings {
    return this.#write({ ...this.read(), popupPosition: position });
  }

  setSoundEnabled(enabled: boolean): DesktopSettings {
    return this.#write({ ...this.read(), soundEnabled: enabled });
  }

  setPreview(key: string, level: PreviewLevel, serverMaximum: PreviewLevel): DesktopSettings {
    if (!isPreviewKey(key)) throw new Error('invalid organization id');
    if (PREVIEW_ORDER[level] > PREVIEW_ORDER[serverMaximum]) {
      throw new Error('local preview cannot relax server preview maximum');
    }
    const settings = this.read();
    return this.#write({ ...settings, previewByOrganization: { ...settings.previewByOrganization, [key]: level } });
  }

  effectivePreview(key: string, serverLevel: PreviewLevel): PreviewLevel {
    const local = this.read().previewByOrganization[key];
    return local ? lowerLevel(local, serverLevel) : serverLevel;
  }

  setBackgroundOrganizations(ids: string[]): DesktopSettings {
    if (ids.length > MAX_BACKGROUND_ORGANIZATIONS) throw new Error('at most 20 Organizations may be background-enabled');
    if (!ids.every(isOrganizationId) || new Set(ids).size !== ids.length) {
      throw new Error('invalid background Organization selection');
    }
    return this.#write({ ...this.read(), backgroundOrganizationIds: ids });
  }

  isDesktopDndActive(now: string): boolean {
    return isDndActive(this.read().desktopDnd, now);
  }
}
