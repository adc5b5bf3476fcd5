import { AccessToken, RoomServiceClient } from "livekit-server-sdk";

/**
 * The key pair a LiveKit server started with `--dev` accepts. They are public knowledge and only
 * good for a media server on this machine; anything else sets its own pair through the environment.
 */
export const LIVEKIT_DEV_MODE_API_KEY = "devkey";
export const LIVEKIT_DEV_MODE_API_SECRET = "secret";

export interface MediaServerSettings {
  /** The URL clients connect to, handed out in every grant. */
  url: string;
  apiKey: string;
  apiSecret: string;
  grantTtlSeconds: number;
}

/** Reads BRAXO_LIVEKIT_URL, BRAXO_LIVEKIT_API_KEY and BRAXO_LIVEKIT_API_SECRET. */
export function mediaServerSettingsFromEnv(env: NodeJS.ProcessEnv = process.env): MediaServerSettings {
  return {
    url: env.BRAXO_LIVEKIT_URL || "ws://127.0.0.1:7880",
    apiKey: env.BRAXO_LIVEKIT_API_KEY || LIVEKIT_DEV_MODE_API_KEY,
    apiSecret: env.BRAXO_LIVEKIT_API_SECRET || LIVEKIT_DEV_MODE_API_SECRET,
    grantTtlSeconds: 6 * 3600,
  };
}

/** What the live rooms need from the media server. */
export interface MediaServer {
  readonly url: string;
  /** An access token that lets `identity` join media room `room` and publish, subscribe and set its own attributes. */
  credential(room: string, identity: string): Promise<string>;
  /** Clears the participant's raised hand (the `hand` attribute). */
  lowerHand(room: string, identity: string): Promise<void>;
  /** Closes the media room for everyone still in it; a room that is already gone is not an error. */
  closeRoom(room: string): Promise<void>;
}

export class LiveKitMediaServer implements MediaServer {
  readonly url: string;
  readonly #settings: MediaServerSettings;
  readonly #rooms: RoomServiceClient;

  constructor(settings: MediaServerSettings) {
    this.url = settings.url;
    this.#settings = settings;
    this.#rooms = new RoomServiceClient(settings.url.replace(/^ws/, "http"), settings.apiKey, settings.apiSecret);
  }

  async credential(room: string, identity: string): Promise<string> {
    const token = new AccessToken(this.#settings.apiKey, this.#settings.apiSecret, {
      identity,
      ttl: this.#settings.grantTtlSeconds,
    });
    token.addGrant({
      room,
      roomJoin: true,
      canPublish: true,
      canSubscribe: true,
      canPublishData: true,
      canUpdateOwnMetadata: true,
    });
    return token.toJwt();
  }

  async lowerHand(room: string, identity: string): Promise<void> {
    await this.#rooms.updateParticipant(room, identity, { attributes: { hand: "" } });
  }

  async closeRoom(room: string): Promise<void> {
    try {
      await this.#rooms.deleteRoom(room);
    } catch {
      // The media server drops empty rooms by itself; a missing room needs no closing.
    }
  }
}

/** The origins a page must be allowed to reach for calls: the signalling socket and its HTTP twin. */
export function mediaServerOrigins(settings: Pick<MediaServerSettings, "url">): string[] {
  const socket = new URL(settings.url);
  const http = new URL(settings.url);
  http.protocol = socket.protocol === "wss:" ? "https:" : "http:";
  return [socket.origin, http.origin];
}
