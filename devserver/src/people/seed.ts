import { randomUUID } from "node:crypto";
import type { DevserverContext } from "../context.js";
import type { SeedOrganization } from "../seed/demo-data.js";
import { DirectoryQueries, type GroupRole } from "./directory-queries.js";

const DEMO_GROUPS: { path: string; name: string; description: string; members: [local: string, role: GroupRole][] }[] = [
  { path: "managers", name: "مدیران", description: "مدیران سازمان", members: [["admin", "admin"]] },
  {
    path: "tech-team",
    name: "تیم فنی",
    description: "توسعه و پشتیبانی",
    members: [
      ["admin", "admin"],
      ["user1", "sender"],
      ["user2", "sender"],
      ["user3", "reader"],
    ],
  },
];

/** Two demo groups for each organization that has the demo people; existing groups are kept. */
export function seedGroups(ctx: DevserverContext, organizations: readonly SeedOrganization[]): void {
  const directory = new DirectoryQueries(ctx.db);
  const now = ctx.nowIso();
  ctx.db.transaction(() => {
    for (const org of organizations) {
      for (const group of DEMO_GROUPS) {
        const members = group.members.flatMap(([local, role]) => {
          const user = ctx.users.findByEmail(org.id, `${local}@${org.id}`);
          return user ? [{ userId: user.id, role }] : [];
        });
        if (members.length !== group.members.length || directory.hasGroup(org.id, group.path, group.name)) continue;
        const groupId = randomUUID();
        directory.insertGroup({ id: groupId, organizationId: org.id, path: group.path, name: group.name, description: group.description }, now);
        for (const member of members) directory.addMember({ id: randomUUID(), groupId, ...member });
      }
    }
  })();
}
