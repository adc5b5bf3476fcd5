import type { AddressInfo } from "node:net";
import type { FastifyInstance } from "fastify";
import { WebSocket } from "ws";
import { call, signIn } from "../testing/harness.js";

/** A signed-in person of a test organization with a shortcut for their own API calls. */
export async function person(app: FastifyInstance, domain: string, local: string) {
  const session = await signIn(app, domain, `${local}@${domain}`);
  const as = (method: "GET" | "POST" | "PATCH" | "PUT" | "DELETE", url: string, body?: unknown) =>
    call(app, method, domain, url, { token: session.accessToken, body });
  return { session, id: session.user.id, as };
}

export type Person = Awaited<ReturnType<typeof person>>;

export async function conversationNamed(who: Person, match: (c: { name: string | null; type: string; peer: { id: string } | null }) => boolean) {
  const list = (await who.as("GET", "/v1/chat/conversations?limit=100")).json() as {
    items: { id: string; name: string | null; type: string; peer: { id: string } | null }[];
  };
  const found = list.items.find(match);
  if (!found) throw new Error("conversation not found in the seed");
  return found.id;
}

/** A live chat socket over the plain listener, collecting every frame it receives. */
export async function liveSocket(app: FastifyInstance, domain: string, token: string) {
  const { port } = app.server.address() as AddressInfo;
  const socket = new WebSocket(`ws://127.0.0.1:${port}/v1/chat/ws`, ["braxo.chat.v1", `braxo.token.${token}`], {
    headers: { host: domain },
  });
  const frames: { event: string; data: Record<string, unknown> }[] = [];
  const waiters: (() => void)[] = [];
  socket.on("message", (data) => {
    frames.push(JSON.parse(data.toString()));
    for (const wake of waiters.splice(0)) wake();
  });
  await new Promise<void>((resolve, reject) => {
    socket.once("open", () => resolve());
    socket.once("error", reject);
  });
  /** Resolves with the first frame (after `from`) that matches. */
  const next = async (match: (frame: (typeof frames)[number]) => boolean, from = 0) => {
    for (;;) {
      const found = frames.slice(from).find(match);
      if (found) return found;
      await new Promise<void>((resolve, reject) => {
        const timer = setTimeout(() => reject(new Error(`no matching frame; got ${JSON.stringify(frames)}`)), 2000);
        waiters.push(() => {
          clearTimeout(timer);
          resolve();
        });
      });
    }
  };
  return { socket, frames, next, send: (text: string | Buffer) => socket.send(text) };
}
