export const CHAT_PROTOCOL = "braxo.chat.v1";
export const NOTIFICATIONS_PROTOCOL = "braxo.notifications.v1";
export const TOKEN_PROTOCOL_PREFIX = "braxo.token.";

/** Close codes a live socket ends with when its sign-in is refused. */
export const CLOSE_UNAUTHENTICATED = 4001;
export const CLOSE_FORBIDDEN = 4003;
export const CLOSE_PROTOCOL_ERROR = 1002;

/** The comma-separated `Sec-WebSocket-Protocol` request header as a list. */
export function offeredProtocols(header: string | string[] | undefined): string[] {
  const text = Array.isArray(header) ? header.join(",") : (header ?? "");
  return text
    .split(",")
    .map((item) => item.trim())
    .filter((item) => item.length > 0);
}

/** The access token carried as the `braxo.token.<token>` subprotocol, if one was offered. */
export function tokenFromProtocols(protocols: readonly string[]): string | null {
  const carrier = protocols.find((item) => item.startsWith(TOKEN_PROTOCOL_PREFIX));
  const token = carrier?.slice(TOKEN_PROTOCOL_PREFIX.length);
  return token ? token : null;
}
