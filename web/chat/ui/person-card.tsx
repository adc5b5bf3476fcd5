import { useQueryClient } from '@tanstack/react-query';
import { useEffect, useRef, useState } from 'react';
import { useNavigate } from 'react-router-dom';
import { toast } from 'sonner';
import { apiErrorMessage } from '../../core/api/api-error';
import { useUserDirectory } from '../../core/people/use-user-directory';
import { UNNAMED_USER } from '../presentation';
import { createDirectConversation } from '../tools/conversation-actions';

export interface MentionedPerson {
  userId: string;
  label: string;
  /** Where the mention is on screen, to place the card next to it. */
  at: { left: number; top: number; bottom: number };
}

/** The person a mention in a message names, found from a click on the mention. */
export function mentionedPersonOf(target: EventTarget | null): MentionedPerson | null {
  const mention = (target as Element | null)?.closest?.('[data-type="mention"][data-id]');
  if (!mention) return null;
  const box = mention.getBoundingClientRect();
  return { userId: mention.getAttribute('data-id')!, label: mention.getAttribute('data-label') ?? '', at: { left: box.left, top: box.top, bottom: box.bottom } };
}

const CARD_ROOM_PX = 180;
const CARD_WIDTH_PX = 200;

/** Under the mention when there is room below it, else above it; always inside the window. */
export function cardPlacement(at: MentionedPerson['at'], viewport: { width: number; height: number }): { left: number; top?: number; bottom?: number } {
  const left = Math.max(8, Math.min(at.left, viewport.width - CARD_WIDTH_PX - 8));
  return at.bottom + CARD_ROOM_PX <= viewport.height ? { left, top: at.bottom + 4 } : { left, bottom: Math.max(8, viewport.height - at.top + 4) };
}

/**
 * A small card for a mentioned person: name and picture from the organization's directory
 * (loaded once for the window), and a way to write to them directly.
 */
export function PersonCard({ person, userId, onClose }: { person: MentionedPerson; userId: string; onClose(): void }) {
  const directory = useUserDirectory();
  const client = useQueryClient();
  const navigate = useNavigate();
  const [opening, setOpening] = useState(false);
  const card = useRef<HTMLDivElement>(null);
  const known = directory.get(person.userId);
  const name = known?.fullName?.trim() || person.label.trim() || UNNAMED_USER;

  useEffect(() => {
    card.current?.focus();
    const closeOnOutside = (event: PointerEvent) => {
      if (!card.current?.contains(event.target as Node)) onClose();
    };
    document.addEventListener('pointerdown', closeOnOutside);
    return () => document.removeEventListener('pointerdown', closeOnOutside);
  }, [onClose]);

  const writeTo = async () => {
    setOpening(true);
    try {
      const conversation = await createDirectConversation(client, person.userId, known && { id: known.id, fullName: known.fullName, avatarUrl: known.avatarUrl });
      onClose();
      navigate(`/panel/chat/${conversation.id}`);
    } catch (error) {
      toast.error(apiErrorMessage(error));
      setOpening(false);
    }
  };

  return (
    <div
      ref={card}
      className="chat-person-card"
      role="dialog"
      aria-label={name}
      tabIndex={-1}
      style={cardPlacement(person.at, { width: window.innerWidth, height: window.innerHeight })}
      onKeyDown={(event) => event.key === 'Escape' && onClose()}
    >
      {known?.avatarUrl ? <img src={known.avatarUrl} alt="" className="chat-person-avatar" /> : <span className="chat-person-avatar">{name.slice(0, 1)}</span>}
      <strong>{name}</strong>
      {person.userId !== userId && (
        <button type="button" className="btn btn-primary" disabled={opening} onClick={() => void writeTo()}>
          ارسال پیام
        </button>
      )}
    </div>
  );
}
