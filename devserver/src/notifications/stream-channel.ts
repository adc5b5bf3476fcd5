import type { FastifyInstance } from "fastify";
import { NOTIFICATIONS_PROTOCOL } from "../ws/subprotocols.js";
import type { NotificationFeed } from "./feed.js";
import { CLOSE_MALFORMED_FRAME, MALFORMED_FRAME_REASON, readClientFrame } from "./frames.js";
import type { StreamFrame } from "./model.js";
import type { NotificationRepository } from "./repository.js";

const OPEN = 1;

/**
 * The notification stream `/v1/notifications/ws`: `hello` with the person's cursors, then on
 * `resume` everything after the client's cursor, then new frames as they happen. A client
 * ahead of the log (a database that was reset) is told to resync instead of waiting forever.
 */
export async function notificationStreamChannel(
  app: FastifyInstance,
  { repository, feed }: { repository: NotificationRepository; feed: NotificationFeed },
): Promise<void> {
  app.registerLiveChannel({
    path: "/v1/notifications/ws",
    protocol: NOTIFICATIONS_PROTOCOL,
    channel: "notifications",
    onConnect(socket, auth, request) {
      const organizationId = auth.organization.id;
      const userId = auth.user.id;
      // The client names the channel it delivers to; preferences are kept per channel.
      const channel = (request.query as { channel?: unknown }).channel === "browser-stream" ? "browser-stream" : "desktop-stream";
      const stream = feed.attach(socket, organizationId, userId, channel);
      const send = (frame: StreamFrame | { schemaVersion: 1; type: "resync-required" }) => {
        if (socket.readyState === OPEN) socket.send(JSON.stringify(frame));
      };
      const bounds = repository.bounds(organizationId, userId);
      send({ schemaVersion: 1, type: "hello", currentCursor: bounds.current, oldestRetainedCursor: bounds.oldest });

      socket.on("message", (data, isBinary) => {
        const frame = isBinary ? null : readClientFrame(data.toString());
        if (!frame) {
          socket.close(CLOSE_MALFORMED_FRAME, MALFORMED_FRAME_REASON);
          return;
        }
        switch (frame.type) {
          case "ping":
            send({ schemaVersion: 1, type: "pong", nonce: frame.nonce });
            return;
          case "ack":
            if (BigInt(frame.cursor) > BigInt(stream.ackedCursor)) stream.ackedCursor = frame.cursor;
            return;
          case "resume": {
            const current = repository.bounds(organizationId, userId).current;
            if (BigInt(frame.cursor) > BigInt(current)) {
              stream.resumed = false;
              send({ schemaVersion: 1, type: "resync-required" });
              return;
            }
            // Reading the log and turning on live delivery happen in one turn, so nothing falls between.
            for (const missed of repository.framesAfter(organizationId, userId, frame.cursor)) {
              if (feed.delivers(stream, missed)) send(missed);
            }
            stream.resumed = true;
            return;
          }
        }
      });
    },
  });
}
