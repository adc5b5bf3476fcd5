import type { QueryClient } from '@tanstack/react-query';
import { apiErrorCode, apiErrorMessage } from '../../core/api/api-error';
import * as api from '../api';
import type { ChatDeps } from '../chat-actions';
import { sendText } from '../chat-actions';
import type { ChatUiState } from '../chat-ui-state';
import { bumpConversation, patchConversation, prependConversation, removeConversation } from '../conversation-cache';
import { insertServerMessages } from '../message-cache';
import type { Conversation, Message } from '../model';
import type { Toasts } from '../outbox-handlers';
import { chatKeys, flattenConversations } from '../queries';
import type { ConversationPage } from '../model';

export interface ToolDeps {
  client: QueryClient;
  ui: ChatUiState;
  toasts: Toasts;
  chat: ChatDeps;
  now?: () => number;
}

const cachedConversations = (client: QueryClient): Conversation[] =>
  flattenConversations(client.getQueryData<ConversationPage[]>(chatKeys.conversations()));

/** The person's saved conversation: the cached one, else created on the server and put first. */
export async function openSavedConversation({ client, toasts }: Pick<ToolDeps, 'client' | 'toasts'>): Promise<string | null> {
  const cached = cachedConversations(client).find((item) => item.type === 'saved');
  if (cached) return cached.id;
  try {
    const saved = await api.openSavedConversation();
    prependConversation(client, saved);
    return saved.id;
  } catch (error) {
    toasts.error(apiErrorMessage(error));
    return null;
  }
}

/** Opens (or makes) the direct conversation with a person and puts it first with its peer known. */
export async function createDirectConversation(
  client: QueryClient,
  userId: string,
  peer: { id: string; fullName: string | null; avatarUrl: string | null } | undefined,
): Promise<Conversation> {
  const conversation = await api.createConversation({ type: 'direct', userId });
  const withPeer = conversation.peer ? conversation : { ...conversation, peer: peer ?? { id: userId, fullName: null, avatarUrl: null } };
  prependConversation(client, withPeer);
  return withPeer;
}

export type StateChange = { kind: 'mute'; ms: number | null } | { kind: 'unmute' } | { kind: 'archive'; archived: boolean };

export const STATE_TEXTS = {
  muted: 'اعلان‌های مکالمه بی‌صدا شد',
  unmuted: 'اعلان‌های مکالمه روشن شد',
  archived: 'مکالمه بایگانی شد',
  unarchived: 'مکالمه از بایگانی خارج شد',
} as const;

export function membershipChangeOf(change: StateChange, conversation: Conversation, now: number): api.MembershipChange {
  switch (change.kind) {
    case 'mute':
      return change.ms === null
        ? { mutedUntil: null, notificationLevel: 'none' }
        : { mutedUntil: new Date(now + change.ms).toISOString() };
    case 'unmute':
      return conversation.membership?.notificationLevel === 'none' ? { mutedUntil: null, notificationLevel: 'all' } : { mutedUntil: null };
    case 'archive':
      return { isArchived: change.archived };
  }
}

/** Mute, unmute, archive or unarchive; the cache takes the server's membership once it answers. */
export async function changeConversationState(
  { client, toasts, now = Date.now }: Pick<ToolDeps, 'client' | 'toasts' | 'now'>,
  conversation: Conversation,
  change: StateChange,
): Promise<void> {
  try {
    const membership = await api.changeMembershipState(conversation.id, membershipChangeOf(change, conversation, now()));
    patchConversation(client, conversation.id, (item) => ({ ...item, membership }));
    toasts.success(
      change.kind === 'mute'
        ? STATE_TEXTS.muted
        : change.kind === 'unmute'
          ? STATE_TEXTS.unmuted
          : change.archived
            ? STATE_TEXTS.archived
            : STATE_TEXTS.unarchived,
    );
  } catch (error) {
    toasts.error(apiErrorMessage(error));
  }
}

function forget({ client, ui }: Pick<ToolDeps, 'client' | 'ui'>, id: string): void {
  removeConversation(client, id);
  if (ui.selectedConversationId === id) {
    ui.openPanel(null);
    ui.select(null);
  }
}

async function removeThrough(deps: ToolDeps, conversationId: string, call: (id: string) => Promise<unknown>, done: string): Promise<boolean> {
  try {
    await call(conversationId);
    forget(deps, conversationId);
    deps.toasts.success(done);
    return true;
  } catch (error) {
    deps.toasts.error(apiErrorMessage(error));
    return false;
  }
}

export const leaveConversation = (deps: ToolDeps, conversationId: string) =>
  removeThrough(deps, conversationId, (id) => api.leaveConversation(id), 'از مکالمه خارج شدید');

export const deleteConversation = (deps: ToolDeps, conversationId: string) =>
  removeThrough(deps, conversationId, (id) => api.deleteConversation(id), 'مکالمه حذف شد');

export interface ForwardRequest {
  sourceIds: readonly string[];
  /** Conversations to forward into. */
  targetIds: readonly string[];
  /** People without a direct conversation yet: one is made for each first. */
  peopleIds?: readonly string[];
  note?: string;
}

export interface ForwardResult {
  delivered: string[];
  failed: string[];
  messages: Message[];
}

const escapeHtml = (text: string) =>
  text.replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;').replace(/"/g, '&quot;').replace(/'/g, '&#39;');

/**
 * Forwards messages to each target in turn; a target that fails does not stop the others.
 * Direct conversations for the chosen people are made first, and a note goes ahead of the
 * forwarded messages as a plain message.
 */
export async function forwardToTargets(deps: Pick<ToolDeps, 'client' | 'chat'>, request: ForwardRequest): Promise<ForwardResult> {
  const targets = [...request.targetIds];
  for (const userId of request.peopleIds ?? []) {
    targets.push((await createDirectConversation(deps.client, userId, undefined)).id);
  }
  const note = request.note?.trim();
  if (note) {
    for (const target of targets) await sendText(deps.chat, target, `<p>${escapeHtml(note)}</p>`);
  }
  const result: ForwardResult = { delivered: [], failed: [], messages: [] };
  for (const target of targets) {
    try {
      const { items } = await api.forwardMessages(target, request.sourceIds);
      insertServerMessages(deps.client, target, items);
      const last = items[items.length - 1];
      if (last) bumpConversation(deps.client, target, last);
      result.delivered.push(target);
      result.messages.push(...items);
    } catch {
      result.failed.push(target);
    }
  }
  return result;
}

/** The toasts after a forward: one for what reached its targets, one for what did not. */
export function forwardOutcomeTexts({ delivered, failed }: Pick<ForwardResult, 'delivered' | 'failed'>): { success?: string; error?: string } {
  return {
    ...(delivered.length === 1 ? { success: 'پیام‌ها فرستاده شد' } : delivered.length > 1 ? { success: `به ${delivered.length} گفتگو فرستاده شد` } : {}),
    ...(failed.length > 0 ? { error: `${failed.length} گفتگو ناموفق بود` } : {}),
  };
}

export async function forwardWithToasts(deps: ToolDeps, request: ForwardRequest): Promise<ForwardResult | null> {
  try {
    const result = await forwardToTargets(deps, request);
    const texts = forwardOutcomeTexts(result);
    if (texts.success) deps.toasts.success(texts.success);
    if (texts.error) deps.toasts.error(texts.error);
    return result;
  } catch {
    deps.toasts.error('فرستادن انجام نشد');
    return null;
  }
}

/** Saves messages by forwarding them to the person's saved conversation. */
export async function saveMessages(deps: ToolDeps, messageIds: readonly string[]): Promise<boolean> {
  const savedId = await openSavedConversation(deps);
  if (!savedId) return false;
  const result = await forwardToTargets(deps, { sourceIds: messageIds, targetIds: [savedId] }).catch(() => null);
  if (!result || result.delivered.length === 0) {
    deps.toasts.error('خطا در ذخیره پیام');
    return false;
  }
  deps.toasts.success('در پیام‌های ذخیره‌شده ذخیره شد');
  return true;
}

export const CONVERSATION_NAME_TAKEN = 'مکالمه‌ای با این نام از قبل وجود دارد';

export interface NewConversationInput {
  type: 'group' | 'channel';
  name: string;
  description: string;
  memberIds: readonly string[];
  isOfficial: boolean;
  avatarFile: File | null;
}

/** Creates a group or channel, puts it first, then uploads its picture when one was chosen. */
export async function createGroupOrChannel(deps: Pick<ToolDeps, 'client' | 'toasts'>, input: NewConversationInput): Promise<Conversation | null> {
  const description = input.description.trim();
  let conversation: Conversation;
  try {
    conversation = await api.createConversation({
      type: input.type,
      name: input.name.trim(),
      ...(description ? { description } : {}),
      memberIds: [...input.memberIds],
      ...(input.type === 'channel' ? { isOfficial: input.isOfficial } : {}),
    });
  } catch (error) {
    deps.toasts.error(apiErrorCode(error) === 'CONFLICT' ? CONVERSATION_NAME_TAKEN : apiErrorMessage(error));
    return null;
  }
  prependConversation(deps.client, conversation);
  deps.toasts.success('مکالمه ایجاد شد');
  if (input.avatarFile) {
    try {
      const { avatarUrl } = await api.uploadConversationAvatar(conversation.id, input.avatarFile);
      patchConversation(deps.client, conversation.id, (item) => ({ ...item, avatarUrl }));
    } catch {
      deps.toasts.error('مکالمه ساخته شد ولی آپلود آواتار ناموفق بود');
    }
  }
  return conversation;
}
