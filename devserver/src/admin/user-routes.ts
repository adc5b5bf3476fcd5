import { randomUUID } from "node:crypto";
import type { FastifyInstance } from "fastify";
import { signedIn } from "../auth/authenticate.js";
import { hashPassword } from "../auth/passwords.js";
import { isUniqueViolation } from "../db/errors.js";
import { offsetOf, offsetPage } from "../pagination/offset.js";
import { parseInput } from "../problems/parse.js";
import { ProblemError } from "../problems/problem-error.js";
import type { AdministeredUser, AdminStore, UserPatch } from "./admin-store.js";
import { endAllSessions } from "./end-sessions.js";
import { requireAdmin } from "./require-admin.js";
import { listQuery, newUserBody, passwordBody, userPatchBody } from "./schemas.js";

type WithId = { Params: { id: string } };

const conflictOn = (field: "email" | "phone") =>
  new ProblemError(
    "CONFLICT",
    field === "email" ? "Another person of this organization has that e-mail address." : "Another person of this organization has that mobile number.",
    { errors: [{ pointer: `/${field}`, detail: "is already used by another person" }] },
  );

const noSuchUser = () => new ProblemError("NOT_FOUND", "No such person in this organization.");

/** Whether a change leaves an active administrator who is no longer one. */
const removesAdministrator = (user: AdministeredUser, change: { role?: string; isActive?: boolean; deleted?: boolean }) =>
  user.role === "admin" && user.isActive && (change.deleted === true || change.isActive === false || change.role === "user");

/** The people of the organization, as its administrators add, edit, switch off and delete them. */
export async function adminUserRoutes(app: FastifyInstance, { store }: { store: AdminStore }): Promise<void> {
  const ctx = app.devserver;

  /** Refuses a change that would leave the organization without an active administrator. */
  const keepAnAdministrator = (organizationId: string, user: AdministeredUser, change: Parameters<typeof removesAdministrator>[1]) => {
    if (removesAdministrator(user, change) && store.otherActiveAdmins(organizationId, user.id) === 0) {
      throw new ProblemError("UNPROCESSABLE", "The organization would be left without an active administrator.");
    }
  };

  app.get("/v1/admin/users", { onRequest: requireAdmin }, async (request) => {
    const { organization } = signedIn(request);
    const { page, limit, search } = parseInput(listQuery, request.query, "query");
    const { items, total } = store.users({ organizationId: organization.id, search, limit, offset: offsetOf(page, limit) });
    return offsetPage(items, page, limit, total);
  });

  app.post("/v1/admin/users", { onRequest: requireAdmin }, async (request, reply) => {
    const { organization } = signedIn(request);
    const body = parseInput(newUserBody, request.body);
    if (ctx.users.findByEmail(organization.id, body.email)) throw conflictOn("email");
    // Hashed before the transaction, which must not wait.
    const passwordHash = await hashPassword(body.password, ctx.settings.scryptCost);
    const id = randomUUID();
    try {
      store.transaction(() => {
        if (ctx.users.findByEmail(organization.id, body.email)) throw conflictOn("email");
        const now = ctx.nowIso();
        ctx.users.insert(
          { id, organizationId: organization.id, email: body.email, phone: body.phone, fullName: body.fullName, role: body.role, passwordHash, mustChangePassword: true },
          now,
        );
        if (body.unit !== null) ctx.users.updateProfile(id, { unit: body.unit }, now);
      });
    } catch (error) {
      if (isUniqueViolation(error)) throw conflictOn("phone");
      throw error;
    }
    return reply.code(201).send(store.user(organization.id, id));
  });

  app.patch<WithId>("/v1/admin/users/:id", { onRequest: requireAdmin }, async (request) => {
    const { organization } = signedIn(request);
    const patch: UserPatch = parseInput(userPatchBody, request.body);
    const { id } = request.params;
    const switchedOff = store.transaction(() => {
      const user = store.user(organization.id, id);
      if (!user) throw noSuchUser();
      keepAnAdministrator(organization.id, user, patch);
      if (patch.email !== undefined && patch.email !== user.email) {
        const holder = ctx.users.findByEmail(organization.id, patch.email);
        if (holder && holder.id !== id) throw conflictOn("email");
      }
      try {
        store.updateUser(organization.id, id, patch, ctx.nowIso());
      } catch (error) {
        if (isUniqueViolation(error)) throw conflictOn(patch.email !== undefined && patch.email !== user.email ? "email" : "phone");
        throw error;
      }
      return user.isActive && patch.isActive === false;
    });
    if (switchedOff) endAllSessions(ctx, store, organization.id, id);
    return store.user(organization.id, id);
  });

  app.post<WithId>("/v1/admin/users/:id/password", { onRequest: requireAdmin }, async (request, reply) => {
    const { organization, user: admin } = signedIn(request);
    const { password } = parseInput(passwordBody, request.body);
    const { id } = request.params;
    if (id === admin.id) throw new ProblemError("FORBIDDEN", "Administrators change their own password on their profile page.");
    if (!store.user(organization.id, id)) throw noSuchUser();
    const passwordHash = await hashPassword(password, ctx.settings.scryptCost);
    // The person may have been deleted while the hash was made.
    if (!store.user(organization.id, id)) throw noSuchUser();
    ctx.users.setPassword(id, passwordHash, true, ctx.nowIso());
    endAllSessions(ctx, store, organization.id, id);
    return reply.code(204).send();
  });

  app.delete<WithId>("/v1/admin/users/:id", { onRequest: requireAdmin }, async (request, reply) => {
    const { organization } = signedIn(request);
    const { id } = request.params;
    store.transaction(() => {
      const user = store.user(organization.id, id);
      if (!user) throw noSuchUser();
      keepAnAdministrator(organization.id, user, { deleted: true });
      store.softDeleteUser(organization.id, id, ctx.nowIso());
    });
    endAllSessions(ctx, store, organization.id, id);
    return reply.code(204).send();
  });
}
