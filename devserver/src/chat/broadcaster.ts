import type { WebSocket } from "ws";
import type { LiveSocketRegistry } from "../ws/live-sockets.js";
import type { ServerFrame } from "./live-frames.js";

export const CHAT_CHANNEL = "chat";
const OPEN = 1;

export function sendFrame(socket: WebSocket, frame: ServerFrame): void {
  if (socket.readyState === OPEN) socket.send(JSON.stringify(frame));
}

/** Sends chat events to every open chat socket of the people named, in every window they have. */
export class ChatBroadcaster {
  readonly #sockets: LiveSocketRegistry;

  constructor(sockets: LiveSocketRegistry) {
    this.#sockets = sockets;
  }

  toUsers(organizationId: string, userIds: Iterable<string>, frame: ServerFrame): void {
    const text = JSON.stringify(frame);
    for (const userId of new Set(userIds)) {
      for (const [socket] of this.#sockets.find({ channel: CHAT_CHANNEL, organizationId, userId })) {
        if (socket.readyState === OPEN) socket.send(text);
      }
    }
  }

  toOrganization(organizationId: string, frame: ServerFrame): void {
    const text = JSON.stringify(frame);
    for (const [socket] of this.#sockets.find({ channel: CHAT_CHANNEL, organizationId })) {
      if (socket.readyState === OPEN) socket.send(text);
    }
  }

  /** The people of an organization with at least one open chat socket. */
  onlineUserIds(organizationId: string): Set<string> {
    const online = new Set<string>();
    for (const [socket, owner] of this.#sockets.find({ channel: CHAT_CHANNEL, organizationId })) {
      if (socket.readyState === OPEN) online.add(owner.userId);
    }
    return online;
  }

  socketCount(organizationId: string, userId: string): number {
    return [...this.#sockets.find({ channel: CHAT_CHANNEL, organizationId, userId })].length;
  }
}
