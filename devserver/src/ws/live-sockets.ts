import type { WebSocket } from "ws";

export interface LiveSocketOwner {
  channel: string;
  organizationId: string;
  userId: string;
  sessionId: string;
}

/** Every open live socket with the signed-in session it belongs to. */
export class LiveSocketRegistry {
  readonly #sockets = new Map<WebSocket, LiveSocketOwner>();

  add(socket: WebSocket, owner: LiveSocketOwner): void {
    this.#sockets.set(socket, owner);
    socket.once("close", () => this.#sockets.delete(socket));
  }

  get size(): number {
    return this.#sockets.size;
  }

  /** Sockets of an organization, optionally only one channel's or one person's. */
  *find(filter: Partial<LiveSocketOwner>): Iterable<[WebSocket, LiveSocketOwner]> {
    for (const entry of this.#sockets) {
      const owner = entry[1];
      if (filter.channel !== undefined && owner.channel !== filter.channel) continue;
      if (filter.organizationId !== undefined && owner.organizationId !== filter.organizationId) continue;
      if (filter.userId !== undefined && owner.userId !== filter.userId) continue;
      if (filter.sessionId !== undefined && owner.sessionId !== filter.sessionId) continue;
      yield entry;
    }
  }

  /** Ends the sockets of a session that was signed out, so no stream outlives its tokens. */
  closeSession(sessionId: string, code: number, reason: string): number {
    let closed = 0;
    for (const [socket] of [...this.find({ sessionId })]) {
      socket.close(code, reason);
      closed += 1;
    }
    return closed;
  }
}
