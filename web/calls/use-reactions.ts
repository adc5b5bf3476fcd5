import { type RemoteParticipant, type Room, RoomEvent } from 'livekit-client';
import { useCallback, useEffect, useRef, useState } from 'react';
import {
  decodeReaction,
  encodeReaction,
  type LiveReaction,
  MAX_LIVE_REACTIONS,
  type RateBucket,
  REACTION_SHOWN_MS,
  REACTION_TOPIC,
  SEND_INTERVAL_MS,
  takeToken,
} from './reactions';

/** The live reaction list of a call: own sends (one per 500 ms) and received ones (5-token bucket per sender). */
export function useReactions(room: Room) {
  const [reactions, setReactions] = useState<LiveReaction[]>([]);
  const counter = useRef(0);
  const lastSend = useRef(-Infinity);
  const buckets = useRef(new Map<string, RateBucket>());

  const add = useCallback((identity: string, emoji: string) => {
    const id = `${identity}:${(counter.current += 1)}`;
    setReactions((list) => [...list, { id, emoji, identity }].slice(-MAX_LIVE_REACTIONS));
    setTimeout(() => setReactions((list) => list.filter((r) => r.id !== id)), REACTION_SHOWN_MS);
  }, []);

  useEffect(() => {
    const onData = (payload: Uint8Array, participant?: RemoteParticipant, _kind?: unknown, topic?: string) => {
      if (topic !== REACTION_TOPIC || !participant) return;
      const { bucket, allowed } = takeToken(buckets.current.get(participant.identity), Date.now());
      buckets.current.set(participant.identity, bucket);
      if (!allowed) return;
      const emoji = decodeReaction(payload);
      if (emoji) add(participant.identity, emoji);
    };
    const onLeft = (participant: RemoteParticipant) => buckets.current.delete(participant.identity);
    room.on(RoomEvent.DataReceived, onData);
    room.on(RoomEvent.ParticipantDisconnected, onLeft);
    return () => {
      room.off(RoomEvent.DataReceived, onData);
      room.off(RoomEvent.ParticipantDisconnected, onLeft);
    };
  }, [room, add]);

  const send = useCallback(
    (emoji: string) => {
      const now = Date.now();
      if (now - lastSend.current < SEND_INTERVAL_MS) return;
      lastSend.current = now;
      add(room.localParticipant.identity, emoji);
      room.localParticipant.publishData(encodeReaction(emoji), { reliable: false, topic: REACTION_TOPIC }).catch((error: unknown) => {
        console.error('Send reaction error:', error);
      });
    },
    [room, add],
  );
  return { reactions, send };
}
