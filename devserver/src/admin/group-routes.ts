import { randomUUID } from "node:crypto";
import type { FastifyInstance } from "fastify";
import { signedIn } from "../auth/authenticate.js";
import { isUniqueViolation } from "../db/errors.js";
import { offsetOf, offsetPage } from "../pagination/offset.js";
import { DirectoryQueries } from "../people/directory-queries.js";
import { parseInput } from "../problems/parse.js";
import { ProblemError } from "../problems/problem-error.js";
import type { AdminStore } from "./admin-store.js";
import { requireAdmin } from "./require-admin.js";
import { derivedGroupPath, groupPatchBody, memberPatchBody, membersQuery, newGroupBody, newMemberBody } from "./schemas.js";

type WithId = { Params: { id: string } };
type WithMember = { Params: { id: string; memberId: string } };

const noSuchGroup = () => new ProblemError("NOT_FOUND", "No such group in this organization.");
const noSuchMember = () => new ProblemError("NOT_FOUND", "No such member of this group.");

/** Group changes and memberships; listing groups stays with the directory, open to everyone. */
export async function adminGroupRoutes(app: FastifyInstance, { store }: { store: AdminStore }): Promise<void> {
  const ctx = app.devserver;
  const directory = new DirectoryQueries(ctx.db);

  const groupOf = (request: Parameters<typeof signedIn>[0], id: string) => {
    const group = store.group(signedIn(request).organization.id, id);
    if (!group) throw noSuchGroup();
    return group;
  };

  app.post("/v1/groups", { onRequest: requireAdmin }, async (request, reply) => {
    const { organization } = signedIn(request);
    const body = parseInput(newGroupBody, request.body);
    const path = body.path ?? derivedGroupPath(body.name);
    if (path === null) {
      throw new ProblemError("UNPROCESSABLE", "A name without Latin letters or digits needs a path.", {
        errors: [{ pointer: "/path", detail: "is required when the name has no Latin letters or digits" }],
      });
    }
    const id = randomUUID();
    try {
      directory.insertGroup({ id, organizationId: organization.id, path, name: body.name, description: body.description }, ctx.nowIso());
    } catch (error) {
      if (isUniqueViolation(error)) {
        throw new ProblemError("CONFLICT", "Another group of this organization has that path.", {
          errors: [{ pointer: "/path", detail: "is already used by another group" }],
        });
      }
      throw error;
    }
    return reply.code(201).send(store.group(organization.id, id));
  });

  app.patch<WithId>("/v1/groups/:id", { onRequest: requireAdmin }, async (request) => {
    const { organization } = signedIn(request);
    const fields = parseInput(groupPatchBody, request.body);
    if (!store.updateGroup(organization.id, request.params.id, fields, ctx.nowIso())) throw noSuchGroup();
    return store.group(organization.id, request.params.id);
  });

  app.delete<WithId>("/v1/groups/:id", { onRequest: requireAdmin }, async (request, reply) => {
    if (!store.deleteGroup(signedIn(request).organization.id, request.params.id)) throw noSuchGroup();
    return reply.code(204).send();
  });

  app.get<WithId>("/v1/groups/:id/members", { onRequest: requireAdmin }, async (request) => {
    const group = groupOf(request, request.params.id);
    const { page, limit } = parseInput(membersQuery, request.query, "query");
    const { items, total } = store.members(group.id, limit, offsetOf(page, limit));
    return offsetPage(items, page, limit, total);
  });

  app.post<WithId>("/v1/groups/:id/members", { onRequest: requireAdmin }, async (request, reply) => {
    const { organization } = signedIn(request);
    const group = groupOf(request, request.params.id);
    const { userId, role } = parseInput(newMemberBody, request.body);
    if (!store.user(organization.id, userId)) {
      throw new ProblemError("UNPROCESSABLE", "No such person in this organization.", {
        errors: [{ pointer: "/userId", detail: "is not a person of this organization" }],
      });
    }
    const id = randomUUID();
    try {
      directory.addMember({ id, groupId: group.id, userId, role });
    } catch (error) {
      if (isUniqueViolation(error)) throw new ProblemError("CONFLICT", "The person is already a member of this group.");
      throw error;
    }
    return reply.code(201).send(store.member(group.id, id));
  });

  app.patch<WithMember>("/v1/groups/:id/members/:memberId", { onRequest: requireAdmin }, async (request) => {
    const group = groupOf(request, request.params.id);
    const { role } = parseInput(memberPatchBody, request.body);
    if (!store.setMemberRole(group.id, request.params.memberId, role)) throw noSuchMember();
    return store.member(group.id, request.params.memberId);
  });

  app.delete<WithMember>("/v1/groups/:id/members/:memberId", { onRequest: requireAdmin }, async (request, reply) => {
    const group = groupOf(request, request.params.id);
    if (!store.deleteMember(group.id, request.params.memberId)) throw noSuchMember();
    return reply.code(204).send();
  });
}
