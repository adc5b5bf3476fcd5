import type { FastifyRequest } from "fastify";
import type { ClientInfo } from "../auth/session-tokens.js";

export const CLIENT_HEADER = "x-braxo-client";

function headerText(request: FastifyRequest, name: string, maxLength: number): string | null {
  const value = request.headers[name];
  const text = (Array.isArray(value) ? value[0] : value)?.trim();
  return text ? text.slice(0, maxLength) : null;
}

/** The desktop's identity header (absent from browser pages) and the user agent, as recorded on sessions. */
export function clientInfo(request: FastifyRequest): ClientInfo {
  return {
    client: headerText(request, CLIENT_HEADER, 200),
    userAgent: headerText(request, "user-agent", 500),
  };
}
