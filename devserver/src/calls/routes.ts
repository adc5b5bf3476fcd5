import type { FastifyInstance } from "fastify";
import { z } from "zod";
import { requireSignedIn, signedIn } from "../auth/authenticate.js";
import { requireMember } from "../chat/access.js";
import type { ChatRepository } from "../chat/repository.js";
import { conversationIdParams, uuid } from "../chat/schemas.js";
import { ProblemError } from "../problems/problem-error.js";
import { parseInput } from "../problems/parse.js";
import { type LiveRoomRegistry, ROOM_CAPACITY } from "./live-rooms.js";
import type { MediaServer } from "./media-server.js";

export interface LiveRoomRouteDeps {
  chat: ChatRepository;
  rooms: LiveRoomRegistry;
  media: MediaServer;
  /** Called after every change that may start or end a ring. */
  ringsChanged: () => void;
}

const liveRoomParams = z.object({ id: uuid });
const lowerHandBody = z.strictObject({ userId: uuid });

/** The live-room endpoints of the chat API: start or join, read, leave, decline, lower a hand. */
export async function liveRoomRoutes(app: FastifyInstance, { chat, rooms, media, ringsChanged }: LiveRoomRouteDeps): Promise<void> {
  const guarded = { onRequest: requireSignedIn };
  const params = <S extends z.ZodType>(schema: S, value: unknown) => parseInput(schema, value, "path");

  /** The room if it is one of this organization's and belongs to a conversation the person is in. */
  const memberRoom = (auth: ReturnType<typeof signedIn>, liveRoomId: string) => {
    rooms.expireRings();
    const room = rooms.find(auth.organization.id, liveRoomId);
    if (!room) throw new ProblemError("NOT_FOUND", "No such live room.");
    const access = requireMember(chat, auth, room.conversationId);
    return { room, access };
  };

  app.post("/v1/chat/conversations/:id/live-room", guarded, async (request) => {
    const auth = signedIn(request);
    const { id } = params(conversationIdParams, request.params);
    const { conversation } = requireMember(chat, auth, id);
    if (conversation.type !== "direct" && conversation.type !== "group") {
      throw new ProblemError("UNPROCESSABLE", "Calls are held in direct and group conversations only.");
    }
    rooms.expireRings();
    const running = rooms.roomOfConversation(id);
    if (running && !running.participantIds.includes(auth.user.id) && running.participantIds.length >= ROOM_CAPACITY) {
      throw new ProblemError("QUOTA_EXCEEDED", `A call holds at most ${ROOM_CAPACITY} people.`);
    }
    const callees = chat.memberIds(id).filter((member) => member !== auth.user.id);
    const joined = rooms.join(auth.organization.id, id, auth.user.id, callees);
    if (joined.alreadyIn) rooms.supersede(auth.organization.id, joined.room.id, auth.user.id);
    ringsChanged();
    let credential: string;
    try {
      credential = await media.credential(joined.room.id, auth.user.id);
    } catch (error) {
      // Nobody stays listed in a room they could never reach.
      request.log.error({ err: error }, "Live-room grant error");
      if (!joined.alreadyIn) rooms.leave(auth.organization.id, joined.room.id, auth.user.id);
      ringsChanged();
      throw new ProblemError("SERVICE_UNAVAILABLE", "The media server cannot issue a grant right now.");
    }
    return { liveRoom: joined.room, credential, mediaUrl: media.url };
  });

  app.get("/v1/chat/conversations/:id/live-room", guarded, async (request, reply) => {
    const auth = signedIn(request);
    const { id } = params(conversationIdParams, request.params);
    requireMember(chat, auth, id);
    rooms.expireRings();
    const room = rooms.roomOfConversation(id);
    if (!room) return reply.code(204).send();
    return room;
  });

  app.delete("/v1/chat/live-rooms/:id/participants/me", guarded, async (request, reply) => {
    const auth = signedIn(request);
    const { id } = params(liveRoomParams, request.params);
    const { access } = memberRoom(auth, id);
    const { ended } = rooms.leave(auth.organization.id, id, auth.user.id, access.conversation.type === "direct");
    ringsChanged();
    if (ended) await media.closeRoom(ended.id);
    return reply.code(204).send();
  });

  app.delete("/v1/chat/live-rooms/:id/rings/me", guarded, async (request, reply) => {
    const auth = signedIn(request);
    const { id } = params(liveRoomParams, request.params);
    memberRoom(auth, id);
    rooms.decline(auth.organization.id, id, auth.user.id);
    ringsChanged();
    return reply.code(204).send();
  });

  app.post("/v1/chat/live-rooms/:id/hands/lower", guarded, async (request, reply) => {
    const auth = signedIn(request);
    const { id } = params(liveRoomParams, request.params);
    const { userId } = parseInput(lowerHandBody, request.body);
    const { room, access } = memberRoom(auth, id);
    if (access.role !== "admin") throw new ProblemError("FORBIDDEN", "Only the conversation's admins lower other people's hands.");
    if (!room.participantIds.includes(userId)) throw new ProblemError("NOT_FOUND", "That person is not in this call.");
    try {
      await media.lowerHand(room.id, userId);
    } catch (error) {
      request.log.error({ err: error }, "Lower hand error");
      throw new ProblemError("SERVICE_UNAVAILABLE", "The media server did not take the change.");
    }
    return reply.code(204).send();
  });
}
