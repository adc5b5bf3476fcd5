import { YELLOW, type StickyNote } from './model';

/** A server note for tests: empty, yellow, at the top left, of the default size, unlinked. */
export const testNote = (fields: Partial<StickyNote> = {}): StickyNote => ({
  id: 'note-1',
  title: null,
  body: '',
  isActive: true,
  colors: YELLOW,
  position: { x: 0, y: 0 },
  size: { width: 400, height: 250 },
  chatLinkedConversationId: null,
  chatLinkedMessageId: null,
  ...fields,
});
