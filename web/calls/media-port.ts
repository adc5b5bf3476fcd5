/** Why the media server connection ended, in the terms the call session needs. */
export type DisconnectKind = 'client' | 'duplicate' | 'removed' | 'deleted' | 'closed' | 'other';

/**
 * What the call session needs of a media room: the narrow face of the media client library that
 * the connection lifecycle depends on, so tests can stand in for it.
 */
export interface MediaRoomPort {
  connect(url: string, credential: string): Promise<void>;
  disconnect(): Promise<void>;
  onDisconnected(listener: (kind: DisconnectKind) => void): () => void;
}
