import { useInfiniteQuery, useQueries } from '@tanstack/react-query';
import { useEffect, useMemo } from 'react';
import { flattenMessages } from '../message-cache';
import type { Conversation, Message } from '../model';
import { membersQuery, messagesQuery } from '../queries';

export const SHARED_CONTENT_MAX_PAGES = 20;

export interface SharedAttachment {
  messageId: string;
  id: string;
  fileName: string;
  createdAt: string;
}

export interface SharedLink {
  messageId: string;
  url: string;
  host: string;
  label: string;
}

export interface SharedContent {
  media: SharedAttachment[];
  files: SharedAttachment[];
  links: SharedLink[];
  voice: SharedAttachment[];
  gifs: SharedAttachment[];
}

export const SHARED_SECTIONS: readonly { key: keyof SharedContent; title: string }[] = [
  { key: 'media', title: 'عکس‌ها و ویدیوها' },
  { key: 'files', title: 'فایل‌ها' },
  { key: 'links', title: 'پیوندهای مشترک' },
  { key: 'voice', title: 'پیام‌های صوتی' },
  { key: 'gifs', title: 'گیف‌ها' },
];

const text = (value: unknown): string => (typeof value === 'string' ? value : '');
const URL_IN_TEXT = /https?:\/\/[^\s<>"']+/g;
const TRAILING = /[.,!?;:،؛؟)\]}]+$/;

function hostOf(url: string): string | null {
  try {
    return new URL(url).host.replace(/^www\./, '');
  } catch {
    return null;
  }
}

/** The http(s) targets of a message: its anchors, then addresses written in its text. */
export function linksOf(message: Pick<Message, 'id' | 'content'>): SharedLink[] {
  const doc = new DOMParser().parseFromString(message.content, 'text/html');
  const body = (doc.body.textContent ?? '').replace(/\s+/g, ' ').trim();
  const urls = [
    ...[...doc.querySelectorAll('a[href]')].map((anchor) => anchor.getAttribute('href') ?? ''),
    ...[...body.matchAll(URL_IN_TEXT)].map((match) => match[0].replace(TRAILING, '')),
  ].filter((url) => /^https?:\/\//i.test(url));
  const links: SharedLink[] = [];
  for (const url of new Set(urls)) {
    const host = hostOf(url);
    if (!host) continue;
    const label = body.replace(url, '').replace(/\s+/g, ' ').trim() || url;
    links.push({ messageId: message.id, url, host, label });
  }
  return links;
}

/** Sorts a conversation's attachments and links into the info panel's sections, newest first. */
export function sharedContentOf(messages: readonly Message[]): SharedContent {
  const content: SharedContent = { media: [], files: [], links: [], voice: [], gifs: [] };
  const newestFirst = [...messages].sort((a, b) => (a.createdAt < b.createdAt ? 1 : a.createdAt > b.createdAt ? -1 : 0));
  for (const message of newestFirst) {
    for (const attachment of message.attachments) {
      const item: SharedAttachment = {
        messageId: message.id,
        id: text(attachment.id),
        fileName: text(attachment.fileName),
        createdAt: message.createdAt,
      };
      const category = text(attachment.category);
      const gif = text(attachment.mimeType).toLowerCase() === 'image/gif' || item.fileName.toLowerCase().endsWith('.gif');
      if (gif) content.gifs.push(item);
      else if (category === 'image' || category === 'video') content.media.push(item);
      else if (category === 'voice') content.voice.push(item);
      else content.files.push(item);
    }
    content.links.push(...linksOf(message));
  }
  return content;
}

/**
 * What a direct conversation's two people shared: up to 20 pages of its history are loaded,
 * one after another, and sorted into sections; `truncated` when more history remains.
 */
export function useConversationSharedContent(conversationId: string, enabled: boolean) {
  const pages = useInfiniteQuery({ ...messagesQuery(conversationId), enabled });
  const count = pages.data?.pages.length ?? 0;
  useEffect(() => {
    if (enabled && pages.hasNextPage && !pages.isFetchingNextPage && count < SHARED_CONTENT_MAX_PAGES) void pages.fetchNextPage();
  }, [enabled, pages, count]);
  const content = useMemo(() => sharedContentOf(flattenMessages(pages.data)), [pages.data]);
  return { content, truncated: count >= SHARED_CONTENT_MAX_PAGES && pages.hasNextPage, loading: pages.isFetching };
}

/** The groups the person shares with a peer, found through each group's members. */
export function useCommonGroupConversations(conversations: readonly Conversation[], peerId: string | null): Conversation[] {
  const groups = conversations.filter((conversation) => conversation.type === 'group');
  const members = useQueries({ queries: groups.map((group) => ({ ...membersQuery(group.id), enabled: peerId !== null })) });
  return groups.filter((_, index) => members[index]?.data?.some((member) => member.userId === peerId));
}
