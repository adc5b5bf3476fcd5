// Calls the devserver's HTTP API as another user of an organization, the way a colleague's
// client would, so a desktop test can make things happen on the server side.
import { request } from 'node:http';
import { devserverPlainPort } from './devserver-process.mjs';

function call(organizationId, method, path, { body, token } = {}) {
  const port = devserverPlainPort();
  return new Promise((resolveCall, reject) => {
    const req = request(
      {
        host: '127.0.0.1',
        port,
        method,
        path,
        // The devserver picks the organization by the host name, which fetch does not let us set.
        headers: {
          host: `${organizationId}:${port}`,
          'content-type': 'application/json',
          ...(token ? { authorization: `Bearer ${token}` } : {}),
        },
      },
      (response) => {
        let text = '';
        response.setEncoding('utf8');
        response.on('data', (chunk) => (text += chunk));
        response.on('end', () => {
          const json = text ? JSON.parse(text) : null;
          if (response.statusCode >= 400) reject(new Error(`${method} ${path}: ${response.statusCode} ${text}`));
          else resolveCall(json);
        });
      },
    );
    req.on('error', reject);
    req.end(body === undefined ? undefined : JSON.stringify(body));
  });
}

/**
 * Signs in as `email` (demo password) and answers calls made as that user; `session` is the
 * record the app keeps for a signed-in organization.
 */
export async function signInAs(organizationId, email) {
  const login = await call(organizationId, 'POST', '/v1/auth/login', { body: { email, password: 'braxo-demo' } });
  const { accessToken } = login;
  const as = (method, path, body) => call(organizationId, method, path, { body, token: accessToken });
  return {
    userId: login.user.id,
    session: {
      access_token: accessToken,
      refresh_token: login.refreshToken,
      expires_at: Math.floor(Date.now() / 1000) + login.expiresIn,
      user: { id: login.user.id, email: login.user.email, full_name: login.user.fullName },
    },
    async conversations() {
      return (await as('GET', '/v1/chat/conversations')).items;
    },
    /** The direct conversation with `userId`, made when there is none yet. */
    async directConversationWith(userId) {
      return as('POST', '/v1/chat/conversations', { type: 'direct', userId });
    },
    /** An administrator adds a person, who then sets the demo password as a new person must. */
    async addPerson(email, fullName) {
      const first = 'braxo-first-password';
      await as('POST', '/v1/admin/users', { email, fullName, password: first, role: 'user' });
      const { accessToken } = await call(organizationId, 'POST', '/v1/auth/login', { body: { email, password: first } });
      await call(organizationId, 'POST', '/v1/auth/change-password', {
        body: { currentPassword: first, newPassword: 'braxo-demo' },
        token: accessToken,
      });
    },
    async unreadMessages() {
      return (await as('GET', '/v1/chat/conversations/unread-summary')).unreadMessages;
    },
    postMessage(conversationId, content) {
      return as('POST', `/v1/chat/conversations/${conversationId}/messages`, { content });
    },
    /** The conversation's newest messages, newest first. */
    async messages(conversationId, limit = 50) {
      return (await as('GET', `/v1/chat/conversations/${conversationId}/messages?limit=${limit}`)).items;
    },
    /** Starts (or joins) the conversation's call, which rings the other members. */
    async startCall(conversationId) {
      return (await as('POST', `/v1/chat/conversations/${conversationId}/live-room`)).liveRoom;
    },
    leaveCall(liveRoomId) {
      return as('DELETE', `/v1/chat/live-rooms/${liveRoomId}/participants/me`);
    },
    /** The conversation's call as the server has it, or null when there is none. */
    callOf(conversationId) {
      return as('GET', `/v1/chat/conversations/${conversationId}/live-room`);
    },
    /** Sends a mail to the given people (ids). */
    sendMail(to, subject, body) {
      return as('POST', '/v1/mail/messages', { subject, body, to });
    },
    /** Replaces this user's notification preference overrides. */
    replacePreferences(overrides) {
      return as('PUT', '/v1/notifications/me/preferences', { overrides });
    },
    /** A new, empty whiteboard of this user. */
    createWhiteboard() {
      return as('POST', '/v1/whiteboards', { timezone: 'Asia/Tehran', content: {} });
    },
    /** A whiteboard with its scene, as the server has it. */
    whiteboard(id) {
      return as('GET', `/v1/whiteboards/${id}`);
    },
    /** The message key this user registered, or null. */
    async encryptionKey() {
      return (await as('GET', '/v1/me/encryption-key')).encryptionPublicKey;
    },
  };
}
