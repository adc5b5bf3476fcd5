import type { FastifyInstance, FastifyRequest } from "fastify";
import { requireSignedIn, signedIn, type AuthContext } from "../auth/authenticate.js";
import { z } from "zod";
import { ProblemError } from "../problems/problem-error.js";
import { parseInput } from "../problems/parse.js";
import { mayAdminister, requireMember, type ConversationAccess } from "./access.js";
import type { ChatRouteDeps } from "./routes.js";
import { conversationIdParams } from "./schemas.js";
import { addMemberBody, AVATAR_MAX_BYTES, createConversationBody, memberParams, updateConversationBody } from "./tools-schemas.js";
import { uuidV7 } from "./uuid7.js";

/**
 * Conversation management: creating conversations (and the person's saved messages), editing
 * their details and picture, members, leaving and deleting. Every change reaches the members'
 * live connections.
 */
export async function conversationRoutes(app: FastifyInstance, { chat, store, broadcaster }: ChatRouteDeps): Promise<void> {
  const ctx = app.devserver;
  const guarded = { onRequest: requireSignedIn };
  const path = <S extends z.ZodType>(schema: S, value: unknown) => parseInput(schema, value, "path");

  const toMembers = (auth: AuthContext, memberIds: readonly string[], event: string, data: object) =>
    broadcaster.toUsers(auth.organization.id, memberIds, { event, data });
  const view = (auth: AuthContext, id: string) => chat.conversationFor(chat.findConversationRow(auth.organization.id, id)!, auth.user.id);
  const requireAdmin = (access: ConversationAccess, auth: AuthContext, what: string) => {
    if (!mayAdminister(access, auth)) throw new ProblemError("FORBIDDEN", `Only an administrator of the conversation may ${what}.`);
  };
  const requireColleague = (auth: AuthContext, userId: string, pointer: string) => {
    if (!ctx.users.isColleague(auth.organization.id, userId)) {
      throw new ProblemError("VALIDATION_FAILED", "The request body is not valid.", {
        errors: [{ pointer, detail: "is not a person of this organization" }],
      });
    }
  };
  const announceMembers = (auth: AuthContext, conversationId: string, added: readonly { userId: string; role: string }[]) => {
    const everyone = chat.memberIds(conversationId);
    for (const member of added) toMembers(auth, everyone, "memberAdded", { conversationId, ...member });
  };

  app.post("/v1/chat/conversations", guarded, async (request, reply) => {
    const auth = signedIn(request);
    const body = parseInput(createConversationBody, request.body);
    const now = ctx.nowIso();
    if (body.type === "direct") {
      if (body.userId === auth.user.id) {
        throw new ProblemError("VALIDATION_FAILED", "The request body is not valid.", {
          errors: [{ pointer: "/userId", detail: "must be another person; use the saved conversation for notes to self" }],
        });
      }
      requireColleague(auth, body.userId, "/userId");
      const existing = store.directConversationBetween(auth.organization.id, auth.user.id, body.userId);
      if (existing) return reply.code(200).send(view(auth, existing));
      const id = uuidV7(ctx.clock.now());
      const members = [auth.user.id, body.userId].map((userId) => ({ userId, role: "admin" as const }));
      chat.insertConversation({ id, organizationId: auth.organization.id, type: "direct", createdBy: auth.user.id, members }, now);
      announceMembers(auth, id, members);
      return reply.code(201).send(view(auth, id));
    }
    if (body.type === "channel" && auth.user.role !== "admin") {
      throw new ProblemError("FORBIDDEN", "Only administrators of the organization create channels.");
    }
    if (body.isOfficial && body.type !== "channel") {
      throw new ProblemError("VALIDATION_FAILED", "The request body is not valid.", {
        errors: [{ pointer: "/isOfficial", detail: "only channels can be official" }],
      });
    }
    body.memberIds.forEach((userId, index) => requireColleague(auth, userId, `/memberIds/${index}`));
    const taken = chat
      .conversationRowsOf(auth.organization.id, auth.user.id, null, 10_000)
      .some((row) => row.type === body.type && row.name?.trim() === body.name);
    if (taken) throw new ProblemError("CONFLICT", `You already have a ${body.type} with this name.`);
    const id = uuidV7(ctx.clock.now());
    const members = [
      { userId: auth.user.id, role: "admin" as const },
      ...[...new Set(body.memberIds)].filter((userId) => userId !== auth.user.id).map((userId) => ({ userId, role: "member" as const })),
    ];
    chat.insertConversation(
      {
        id,
        organizationId: auth.organization.id,
        type: body.type,
        name: body.name,
        description: body.description || null,
        isOfficial: body.type === "channel" && body.isOfficial === true,
        createdBy: auth.user.id,
        members,
      },
      now,
    );
    announceMembers(auth, id, members);
    return reply.code(201).send(view(auth, id));
  });

  app.post("/v1/chat/me/saved-conversation", guarded, async (request, reply) => {
    const auth = signedIn(request);
    const existing = store.savedConversationOf(auth.organization.id, auth.user.id);
    if (existing) return reply.code(200).send(view(auth, existing));
    const id = uuidV7(ctx.clock.now());
    chat.insertConversation(
      {
        id,
        organizationId: auth.organization.id,
        type: "saved",
        createdBy: auth.user.id,
        members: [{ userId: auth.user.id, role: "admin" }],
      },
      ctx.nowIso(),
    );
    return reply.code(201).send(view(auth, id));
  });

  app.patch("/v1/chat/conversations/:id", guarded, async (request) => {
    const auth = signedIn(request);
    const { id } = path(conversationIdParams, request.params);
    const patch = parseInput(updateConversationBody, request.body);
    const access = requireMember(chat, auth, id);
    if (access.conversation.type === "direct" || access.conversation.type === "saved") {
      throw new ProblemError("UNPROCESSABLE", "Only groups and channels have a name and a description.");
    }
    requireAdmin(access, auth, "edit it");
    if (patch.isOfficial !== undefined && (access.conversation.type !== "channel" || auth.user.role !== "admin")) {
      throw new ProblemError("FORBIDDEN", "Only administrators of the organization mark channels official.");
    }
    store.update(id, patch, ctx.nowIso());
    const updated = view(auth, id);
    toMembers(auth, chat.memberIds(id), "conversationUpdated", {
      id,
      name: updated.name,
      description: updated.description,
      avatarUrl: updated.avatarUrl,
      colorIndex: updated.colorIndex,
    });
    return updated;
  });

  app.delete("/v1/chat/conversations/:id", guarded, async (request, reply) => {
    const auth = signedIn(request);
    const { id } = path(conversationIdParams, request.params);
    const access = requireMember(chat, auth, id);
    if (access.conversation.type === "saved") throw new ProblemError("FORBIDDEN", "The saved conversation cannot be deleted.");
    requireAdmin(access, auth, "delete it");
    const everyone = chat.memberIds(id);
    const deletedAt = ctx.nowIso();
    store.softDelete(id, deletedAt);
    toMembers(auth, everyone, "conversationDeleted", { id, deletedAt });
    return reply.code(204).send();
  });

  app.put("/v1/chat/conversations/:id/avatar", guarded, async (request, reply) => {
    const auth = signedIn(request);
    const { id } = path(conversationIdParams, request.params);
    const access = requireMember(chat, auth, id);
    requireAdmin(access, auth, "change its picture");
    const { contentType, bytes } = await avatarFile(request);
    const url = `${request.protocol}://${request.host}/v1/chat/avatars/${id}?v=${ctx.clock.now()}`;
    store.setAvatar(id, contentType, bytes, url, ctx.nowIso());
    toMembers(auth, chat.memberIds(id), "conversationUpdated", { id, avatarUrl: url });
    return reply.code(200).send({ id, avatarUrl: url });
  });

  app.delete("/v1/chat/conversations/:id/avatar", guarded, async (request, reply) => {
    const auth = signedIn(request);
    const { id } = path(conversationIdParams, request.params);
    const access = requireMember(chat, auth, id);
    requireAdmin(access, auth, "change its picture");
    store.removeAvatar(id, ctx.nowIso());
    toMembers(auth, chat.memberIds(id), "conversationUpdated", { id, avatarUrl: null });
    return reply.code(204).send();
  });

  // Pictures are addressed by the conversation's unguessable id so that an <img> can load them.
  app.get("/v1/chat/avatars/:id", async (request, reply) => {
    const { id } = path(conversationIdParams, request.params);
    const avatar = store.avatar(id);
    if (!avatar) throw new ProblemError("NOT_FOUND", "No such picture.");
    return reply.header("cache-control", "private, max-age=31536000, immutable").type(avatar.contentType).send(avatar.bytes);
  });

  const requireMemberManager = (auth: AuthContext, id: string) => {
    const access = requireMember(chat, auth, id);
    if (access.conversation.type !== "group" && access.conversation.type !== "channel") {
      throw new ProblemError("UNPROCESSABLE", "Only groups and channels have a changeable membership.");
    }
    requireAdmin(access, auth, "manage its members");
    return access;
  };

  app.post("/v1/chat/conversations/:id/members", guarded, async (request, reply) => {
    const auth = signedIn(request);
    const { id } = path(conversationIdParams, request.params);
    const { userId, role } = parseInput(addMemberBody, request.body);
    requireMemberManager(auth, id);
    requireColleague(auth, userId, "/userId");
    if (chat.membershipRole(id, userId)) throw new ProblemError("CONFLICT", "This person is already a member.");
    store.addMember(id, userId, role, ctx.nowIso());
    announceMembers(auth, id, [{ userId, role }]);
    return reply.code(204).send();
  });

  const dropMember = (auth: AuthContext, id: string, userId: string) => {
    const everyone = chat.memberIds(id);
    store.removeMember(id, userId);
    toMembers(auth, everyone, "memberRemoved", { conversationId: id, userId });
  };

  app.delete("/v1/chat/conversations/:id/members/:userId", guarded, async (request, reply) => {
    const auth = signedIn(request);
    const { id, userId } = path(memberParams, request.params);
    requireMemberManager(auth, id);
    if (!chat.membershipRole(id, userId)) throw new ProblemError("NOT_FOUND", "This person is not a member.");
    dropMember(auth, id, userId);
    return reply.code(204).send();
  });

  app.delete("/v1/chat/conversations/:id/membership", guarded, async (request, reply) => {
    const auth = signedIn(request);
    const { id } = path(conversationIdParams, request.params);
    const access = requireMember(chat, auth, id);
    if (access.conversation.type === "saved") throw new ProblemError("FORBIDDEN", "The saved conversation cannot be left.");
    dropMember(auth, id, auth.user.id);
    return reply.code(204).send();
  });
}

const IMAGE_TYPES = /^image\/(png|jpeg|gif|webp|avif|bmp)$/;

async function avatarFile(request: FastifyRequest): Promise<{ contentType: string; bytes: Buffer }> {
  const invalid = (detail: string) =>
    new ProblemError("VALIDATION_FAILED", "The request body is not valid.", { errors: [{ pointer: "/file", detail }] });
  if (!request.isMultipart()) throw invalid("must be sent as multipart/form-data");
  const file = await request.file({ limits: { fileSize: AVATAR_MAX_BYTES, files: 1 } });
  if (!file || file.fieldname !== "file") throw invalid("is required");
  if (!IMAGE_TYPES.test(file.mimetype)) throw invalid("must be an image");
  const bytes = await file.toBuffer();
  if (file.file.truncated) throw new ProblemError("PAYLOAD_TOO_LARGE", `Pictures are limited to ${AVATAR_MAX_BYTES} bytes.`);
  return { contentType: file.mimetype, bytes };
}
