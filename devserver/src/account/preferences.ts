import type { Database, Statement } from "better-sqlite3";
import type { FastifyInstance } from "fastify";
import { z } from "zod";
import { requireSignedIn, signedIn } from "../auth/authenticate.js";
import { parseInput } from "../problems/parse.js";
import { ProblemError, type FieldError } from "../problems/problem-error.js";
import { CHANNELS, EVENT_KINDS, findPolicy, isOverridable, POLICIES } from "./adapters.js";

export interface Override {
  eventKind: string;
  channelId: string;
  enabled: boolean;
}

interface OverrideRow {
  event_kind: string;
  channel_id: string;
  enabled: number;
}

/** A person's overrides of the organization's defaults, one row per event kind and channel. */
export class PreferenceRepository {
  readonly #list: Statement<[string, string], OverrideRow>;
  readonly #clear: Statement<[string, string]>;
  readonly #insert: Statement<[string, string, string, string, number]>;
  readonly #replace: (organizationId: string, userId: string, overrides: readonly Override[]) => void;

  constructor(db: Database) {
    this.#list = db.prepare(
      "SELECT event_kind, channel_id, enabled FROM notification_preferences WHERE organization_id = ? AND user_id = ? ORDER BY event_kind, channel_id",
    );
    this.#clear = db.prepare("DELETE FROM notification_preferences WHERE organization_id = ? AND user_id = ?");
    this.#insert = db.prepare(
      "INSERT INTO notification_preferences (organization_id, user_id, event_kind, channel_id, enabled) VALUES (?, ?, ?, ?, ?)",
    );
    this.#replace = db.transaction((organizationId: string, userId: string, overrides: readonly Override[]) => {
      this.#clear.run(organizationId, userId);
      for (const o of overrides) this.#insert.run(organizationId, userId, o.eventKind, o.channelId, o.enabled ? 1 : 0);
    });
  }

  list(organizationId: string, userId: string): Override[] {
    return this.#list
      .all(organizationId, userId)
      .map((row) => ({ eventKind: row.event_kind, channelId: row.channel_id, enabled: row.enabled === 1 }));
  }

  replace(organizationId: string, userId: string, overrides: readonly Override[]): void {
    this.#replace(organizationId, userId, overrides);
  }

  /**
   * Whether the person gets `eventKind` on `channelId`: always for a mandatory pair, never for
   * an unavailable one, else their override (when they may keep one) or the default.
   */
  isEnabled(organizationId: string, userId: string, eventKind: string, channelId: string): boolean {
    const policy = findPolicy(eventKind, channelId);
    if (!policy) return true; // kinds the catalogue does not list (call hang-ups, …) are never filtered
    if (!policy.available) return false;
    if (policy.mandatory) return true;
    if (!policy.personOverrideAllowed) return policy.defaultEnabled;
    const override = this.list(organizationId, userId).find((o) => o.eventKind === eventKind && o.channelId === channelId);
    return override ? override.enabled : policy.defaultEnabled;
  }
}

const preferencesBody = z.strictObject({
  overrides: z
    .array(
      z.strictObject({
        eventKind: z.string({ error: "must be a string" }).min(1, "must not be empty"),
        channelId: z.string({ error: "must be a string" }).min(1, "must not be empty"),
        enabled: z.boolean({ error: "must be true or false" }),
      }),
    )
    .max(500, "must hold at most 500 overrides"),
});

/** The overrides a person may store, or the field errors naming each refused one. */
export function checkOverrides(overrides: readonly Override[]): FieldError[] {
  const errors: FieldError[] = [];
  const seen = new Set<string>();
  overrides.forEach((override, index) => {
    const pointer = `/overrides/${index}`;
    const key = `${override.eventKind}\u0000${override.channelId}`;
    const policy = findPolicy(override.eventKind, override.channelId);
    if (seen.has(key)) errors.push({ pointer, detail: "repeats an event kind and channel given before" });
    else if (!policy || !policy.available) errors.push({ pointer, detail: "names no available event kind and channel" });
    else if (policy.mandatory) errors.push({ pointer, detail: "is mandatory and cannot be overridden" });
    else if (!isOverridable(policy)) errors.push({ pointer, detail: "is managed by the organization and cannot be overridden" });
    seen.add(key);
  });
  return errors;
}

/** The adapters catalogue and a person's preference overrides. */
export async function preferenceRoutes(app: FastifyInstance, { preferences }: { preferences: PreferenceRepository }): Promise<void> {
  app.get("/v1/notifications/me/adapters", { onRequest: requireSignedIn }, async () => ({
    channels: CHANNELS,
    eventKinds: EVENT_KINDS,
    policies: POLICIES,
  }));

  app.get("/v1/notifications/me/preferences", { onRequest: requireSignedIn }, async (request) => {
    const { organization, user } = signedIn(request);
    return { overrides: preferences.list(organization.id, user.id) };
  });

  app.put("/v1/notifications/me/preferences", { onRequest: requireSignedIn }, async (request) => {
    const { organization, user } = signedIn(request);
    const { overrides } = parseInput(preferencesBody, request.body);
    const errors = checkOverrides(overrides);
    if (errors.length > 0) throw new ProblemError("VALIDATION_FAILED", "The request body is not valid.", { errors });
    preferences.replace(organization.id, user.id, overrides);
    return { overrides: preferences.list(organization.id, user.id) };
  });
}
