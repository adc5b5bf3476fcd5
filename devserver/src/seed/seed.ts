import { randomUUID } from "node:crypto";
import { hashPassword } from "../auth/passwords.js";
import type { DevserverContext } from "../context.js";
import { seedCalendar } from "../calendar/seed.js";
import { seedChatConversations } from "../chat/seed.js";
import { seedDrives } from "../drive/seed.js";
import { seedMail } from "../mail/seed.js";
import { seedNotes } from "../notes/seed.js";
import { seedGroups } from "../people/seed.js";
import type { SeedOrganization } from "./demo-data.js";

export interface SeededAccount {
  organizationId: string;
  email: string;
  fullName: string;
  role: string;
  phone: string;
  /** False when the account already existed; its password was then left as it was. */
  created: boolean;
}

/**
 * Creates what is missing and leaves what exists untouched, so seeding on every start neither
 * duplicates anyone nor undoes a password someone changed.
 */
export async function seedOrganizations(
  ctx: DevserverContext,
  organizations: readonly SeedOrganization[],
  password: string,
): Promise<SeededAccount[]> {
  const wanted = organizations.flatMap((org) =>
    org.people.map((person) => ({ org, person, email: `${person.local}@${org.id}` })),
  );
  const missing = wanted.filter(({ org, email }) => !ctx.users.findByEmail(org.id, email));
  const hashes = await Promise.all(missing.map(() => hashPassword(password, ctx.settings.scryptCost)));

  const now = ctx.nowIso();
  ctx.db.transaction(() => {
    for (const org of organizations) ctx.organizations.insertIfMissing({ id: org.id, title: org.title }, now);
    missing.forEach(({ org, person, email }, index) => {
      ctx.users.insert(
        {
          id: randomUUID(),
          organizationId: org.id,
          email,
          phone: person.phone,
          fullName: person.fullName,
          role: person.role,
          passwordHash: hashes[index] as string,
        },
        now,
      );
    });
  })();

  seedChatConversations(ctx, organizations);
  seedGroups(ctx, organizations);
  seedDrives(ctx, organizations);
  seedMail(ctx, organizations);
  seedCalendar(ctx, organizations);
  seedNotes(ctx, organizations);

  const created = new Set(missing.map(({ email }) => email));
  return wanted.map(({ org, person, email }) => ({
    organizationId: org.id,
    email,
    fullName: person.fullName,
    role: person.role,
    phone: person.phone,
    created: created.has(email),
  }));
}
