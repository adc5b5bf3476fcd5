import type { IncomingMessage } from "node:http";
import websocket from "@fastify/websocket";
import type { FastifyInstance, FastifyRequest } from "fastify";
import fp from "fastify-plugin";
import type { WebSocket } from "ws";
import { checkAccessToken, type AuthContext } from "../auth/authenticate.js";
import { ProblemError } from "../problems/problem-error.js";
import { requireOrganization } from "../tenancy/plugin.js";
import {
  CLOSE_FORBIDDEN,
  CLOSE_PROTOCOL_ERROR,
  CLOSE_UNAUTHENTICATED,
  offeredProtocols,
  tokenFromProtocols,
} from "./subprotocols.js";

/** A WebSocket endpoint whose connections are signed in through the token subprotocol. */
export interface LiveChannel {
  /** e.g. `/v1/chat/ws` */
  path: string;
  /** The product subprotocol the handshake answer selects, e.g. `braxo.chat.v1`. */
  protocol: string;
  /** Short name kept with each socket in the live-socket registry, e.g. `chat`. */
  channel: string;
  /** Runs once the socket is open and its token checked out. */
  onConnect(socket: WebSocket, auth: AuthContext, request: FastifyRequest): void;
}

declare module "fastify" {
  interface FastifyInstance {
    registerLiveChannel(channel: LiveChannel): void;
  }
}

const MAX_FRAME_BYTES = 1024 * 1024;

function pathOf(url: string | undefined): string {
  return (url ?? "").split("?")[0] ?? "";
}

/**
 * WebSocket plumbing shared by the chat live channel and the notification stream. The
 * handshake selects the product subprotocol only, never echoing the token one; the token is
 * checked after the upgrade so a refusal reaches the client as a close code it can act on.
 */
export const liveSocketsPlugin = fp(async function liveSockets(app: FastifyInstance) {
  const protocolByPath = new Map<string, string>();

  await app.register(websocket, {
    options: {
      maxPayload: MAX_FRAME_BYTES,
      handleProtocols: (protocols: Set<string>, request: IncomingMessage) => {
        const wanted = protocolByPath.get(pathOf(request.url));
        return wanted !== undefined && protocols.has(wanted) ? wanted : false;
      },
    },
  });

  app.decorate("registerLiveChannel", function registerLiveChannel(this: FastifyInstance, channel: LiveChannel) {
    protocolByPath.set(channel.path, channel.protocol);
    const ctx = app.devserver;
    this.route({
      method: "GET",
      url: channel.path,
      handler: async () => {
        throw new ProblemError("MALFORMED_REQUEST", "This address only accepts WebSocket connections.");
      },
      wsHandler: (socket: WebSocket, request: FastifyRequest) => {
        if (socket.protocol !== channel.protocol) {
          socket.close(CLOSE_PROTOCOL_ERROR, `Subprotocol ${channel.protocol} is required`);
          return;
        }
        const organization = requireOrganization(request);
        const token = tokenFromProtocols(offeredProtocols(request.headers["sec-websocket-protocol"]));
        if (!token) {
          socket.close(CLOSE_UNAUTHENTICATED, "UNAUTHENTICATED");
          return;
        }
        const check = checkAccessToken(ctx, organization, token);
        if (!check.ok) {
          socket.close(CLOSE_UNAUTHENTICATED, check.code);
          return;
        }
        if (check.auth.user.mustChangePassword) {
          socket.close(CLOSE_FORBIDDEN, "PASSWORD_CHANGE_REQUIRED");
          return;
        }
        ctx.liveSockets.add(socket, {
          channel: channel.channel,
          organizationId: organization.id,
          userId: check.auth.user.id,
          sessionId: check.auth.session.id,
        });
        request.log.info({ channel: channel.channel, user: check.auth.user.id }, "live socket open");
        channel.onConnect(socket, check.auth, request);
      },
    });
  });
});
