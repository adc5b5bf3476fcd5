// Writes into the devserver's notification log while the devserver is down, through its own
// repository and notice builder, as another server node would have done meanwhile.
import { randomUUID } from 'node:crypto';
import { createRequire } from 'node:module';
import { join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

const devserver = resolve(fileURLToPath(new URL('../../devserver', import.meta.url)));
const Database = createRequire(join(devserver, 'package.json'))('better-sqlite3');

/**
 * Appends the notice a chat message of `sender` ({id, fullName, email}) in `conversationId`
 * makes for `recipientId`; answers the logged frame (with its cursor).
 */
export async function appendChatNotice(databasePath, { organizationId, organizationTitle, recipientId, sender, conversationId, content }) {
  const { NotificationRepository } = await import(join(devserver, 'dist/notifications/repository.js'));
  const { chatNotice } = await import(join(devserver, 'dist/notifications/chat-notices.js'));
  const now = new Date().toISOString();
  const author = { user: sender, organization: { id: organizationId, title: organizationTitle } };
  const { event } = chatNotice(author, { id: randomUUID(), conversationId, content, createdAt: now }, false);
  const db = new Database(databasePath);
  try {
    return new NotificationRepository(db).append(organizationId, recipientId, 'event', event, now);
  } finally {
    db.close();
  }
}
