import { createServer as createHttpsServer, type Server as HttpsServer } from "node:https";
import type { AddressInfo } from "node:net";
import type { FastifyInstance } from "fastify";
import { buildServer, type BuildOptions } from "./app.js";
import { ensureTlsMaterial, type TlsMaterial } from "./tls/certificates.js";

export const LOOPBACK = "127.0.0.1";

export interface StartOptions extends BuildOptions {
  /** Plain HTTP port of the directory and of Host-routed tenants; 0 picks a free one. */
  port: number;
  /** HTTPS port the app uses; 0 picks a free one. */
  tlsPort: number;
  tlsDir: string;
}

export interface RunningDevserver {
  app: FastifyInstance;
  port: number;
  tlsPort: number;
  httpUrl: string;
  tlsUrl: string;
  tls: TlsMaterial;
  /** Ends live sockets, both listeners and the database; safe to call twice. */
  close(): Promise<void>;
}

const SOCKET_CLOSE_GRACE_MS = 1000;

function listenTls(server: HttpsServer, port: number): Promise<number> {
  return new Promise((resolve, reject) => {
    server.once("error", reject);
    server.listen(port, LOOPBACK, () => {
      server.off("error", reject);
      resolve((server.address() as AddressInfo).port);
    });
  });
}

/**
 * Two listeners over one app: plain HTTP for the directory, scripts and tests, and HTTPS for
 * the app, whose stored profiles accept only https and wss origins. Both are bound to
 * loopback only.
 */
export async function startDevserver(options: StartOptions): Promise<RunningDevserver> {
  const app = await buildServer({ ...options, settings: { ...options.settings, publicPort: options.tlsPort } });
  let tlsServer: HttpsServer | undefined;
  try {
    const tenants = app.devserver.organizations.list().map((org) => org.id);
    const tls = ensureTlsMaterial(options.tlsDir, tenants);

    await app.listen({ port: options.port, host: LOOPBACK });
    const port = (app.server.address() as AddressInfo).port;

    tlsServer = createHttpsServer({ key: tls.keyPem, cert: tls.certPem }, app.routeHttpRequest);
    // WebSocket upgrades arriving over TLS go through the same router as plain ones.
    tlsServer.on("upgrade", (request, socket, head) => app.server.emit("upgrade", request, socket, head));
    const tlsPort = await listenTls(tlsServer, options.tlsPort);
    app.devserver.settings.publicPort = tlsPort;

    let closing: Promise<void> | undefined;
    const server = tlsServer;
    const close = () =>
      (closing ??= (async () => {
        const sockets = [...app.websocketServer.clients];
        for (const socket of sockets) socket.close(1001, "Server shutting down");
        const grace = setTimeout(() => sockets.forEach((socket) => socket.terminate()), SOCKET_CLOSE_GRACE_MS);
        const tlsClosed = new Promise<void>((resolve) => server.close(() => resolve()));
        server.closeAllConnections();
        await app.close();
        await tlsClosed;
        clearTimeout(grace);
      })());

    return {
      app,
      port,
      tlsPort,
      httpUrl: `http://${LOOPBACK}:${port}`,
      tlsUrl: `https://localhost:${tlsPort}`,
      tls,
      close,
    };
  } catch (error) {
    tlsServer?.close();
    await app.close();
    throw error;
  }
}
