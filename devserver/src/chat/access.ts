import type { AuthContext } from "../auth/authenticate.js";
import { ProblemError } from "../problems/problem-error.js";
import type { MemberRole } from "./model.js";
import type { ChatRepository } from "./repository.js";

export interface ConversationAccess {
  conversation: NonNullable<ReturnType<ChatRepository["findConversationRow"]>>;
  role: MemberRole;
}

/**
 * The conversation if the signed-in person is one of its members. Others get the same 404 as
 * for a conversation that does not exist, so ids of other people's conversations reveal nothing.
 */
export function requireMember(chat: ChatRepository, auth: AuthContext, conversationId: string): ConversationAccess {
  const conversation = chat.findConversationRow(auth.organization.id, conversationId);
  const role = conversation ? chat.membershipRole(conversation.id, auth.user.id) : null;
  if (!conversation || !role) throw new ProblemError("NOT_FOUND", "No such conversation.");
  return { conversation, role };
}

/** Channels are administered by the organization's administrators as well as their own. */
export function mayAdminister(access: ConversationAccess, auth: AuthContext): boolean {
  return access.role === "admin" || (access.conversation.type === "channel" && auth.user.role === "admin");
}

export function maySend(access: ConversationAccess): boolean {
  return access.conversation.type !== "channel" || access.role === "admin";
}
