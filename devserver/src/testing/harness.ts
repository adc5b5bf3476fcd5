import { expect } from "vitest";
import type { FastifyInstance, LightMyRequestResponse } from "fastify";
import { buildServer, type BuildOptions } from "../app.js";
import type { AuthResponse } from "../auth/session-tokens.js";
import { FakeClock } from "./fake-clock.js";

export const PASSWORD = "braxo-demo";
export const ALBORZ = "alborz.localhost";
export const ZAGROS = "zagros.localhost";
export const PUBLIC_PORT = 8788;

export interface TestServer {
  app: FastifyInstance;
  clock: FakeClock;
  /** Lines the devserver printed for the person at the console. */
  announced: string[];
}

/** A seeded in-memory devserver with a cheap password hash and a clock the test moves. */
export async function testServer(options: BuildOptions = {}): Promise<TestServer> {
  const clock = new FakeClock();
  const announced: string[] = [];
  const app = await buildServer({
    clock,
    announce: (line) => announced.push(line),
    seed: { demo: true },
    ...options,
    settings: { scryptCost: 1024, publicPort: PUBLIC_PORT, ...options.settings },
  });
  return { app, clock, announced };
}

export function hostHeader(domain: string): Record<string, string> {
  return { host: `${domain}:8787` };
}

export interface CallOptions {
  token?: string;
  body?: unknown;
  headers?: Record<string, string>;
}

/** One request to an organization's API, as its client would send it. */
export function call(
  app: FastifyInstance,
  method: "GET" | "POST" | "PATCH" | "PUT" | "DELETE",
  domain: string,
  url: string,
  options: CallOptions = {},
): Promise<LightMyRequestResponse> {
  const headers: Record<string, string> = { ...hostHeader(domain), ...options.headers };
  if (options.token) headers.authorization = `Bearer ${options.token}`;
  if (options.body !== undefined) headers["content-type"] = "application/json";
  return app.inject({
    method,
    url,
    headers,
    payload: options.body === undefined ? undefined : JSON.stringify(options.body),
  });
}

export async function signIn(app: FastifyInstance, domain: string, email: string, password = PASSWORD): Promise<AuthResponse> {
  const response = await call(app, "POST", domain, "/v1/auth/login", { body: { email, password } });
  if (response.statusCode !== 200) throw new Error(`sign-in of ${email} failed: ${response.body}`);
  return response.json() as AuthResponse;
}

/** The problem body a test expects, with the per-request `requestId` checked for shape only. */
export function expectedProblem(
  code: string,
  status: number,
  title: string,
  fields: { detail?: string; instance: string; errors?: { pointer: string; detail: string }[] },
) {
  return {
    type: `urn:braxo:problem:${code.toLowerCase().replaceAll("_", "-")}`,
    title,
    status,
    code,
    ...fields,
    requestId: expectUuid,
  };
}

const expectUuid = expect.stringMatching(/^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/);
