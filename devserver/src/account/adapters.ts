/** The notification channels, event kinds and the organization's policy for each pair. */

export type ChannelId = "desktop-stream" | "browser-stream" | "messenger" | "email" | "sms";

export interface Channel {
  id: ChannelId;
  label: string;
  available: boolean;
}

export interface EventKind {
  id: string;
  label: string;
}

export interface Policy {
  eventKind: string;
  channelId: ChannelId;
  available: boolean;
  mandatory: boolean;
  personOverrideAllowed: boolean;
  defaultEnabled: boolean;
}

export const CHANNELS: readonly Channel[] = [
  { id: "desktop-stream", label: "Desktop app", available: true },
  { id: "browser-stream", label: "Browser", available: true },
  { id: "messenger", label: "Messenger", available: true },
  { id: "email", label: "Email", available: true },
  { id: "sms", label: "SMS", available: false },
];

export const EVENT_KINDS: readonly EventKind[] = [
  { id: "management.notice.created", label: "Management notice" },
  { id: "mail.message.received", label: "New mail message" },
  { id: "mail.reply.received", label: "Mail reply" },
  { id: "mail.reminder.due", label: "Mail reminder" },
  { id: "calendar.event.shared", label: "Shared calendar event" },
  { id: "chat.message.received", label: "Chat message" },
  { id: "chat.message.mentioned", label: "Chat mention" },
  { id: "chat.thread.replied", label: "Thread reply" },
  { id: "chat.group.invited", label: "Conversation invitation" },
  { id: "chat.call.rang", label: "Incoming call" },
  { id: "chat.call.missed", label: "Missed call" },
];

const STREAMS: readonly ChannelId[] = ["desktop-stream", "browser-stream"];

function policyFor(eventKind: string, channelId: ChannelId): Policy {
  const chat = eventKind.startsWith("chat.");
  const policy: Policy = {
    eventKind,
    channelId,
    available: channelId !== "sms" && !(chat && channelId === "email"),
    mandatory: false,
    personOverrideAllowed: true,
    defaultEnabled: STREAMS.includes(channelId) || (channelId === "email" && eventKind.startsWith("mail.")),
  };
  // Management notices always reach the desktop; a ringing call cannot be silenced in the browser here.
  if (eventKind === "management.notice.created" && channelId === "desktop-stream") {
    return { ...policy, mandatory: true, defaultEnabled: true };
  }
  if (eventKind === "chat.call.rang" && channelId === "browser-stream") {
    return { ...policy, personOverrideAllowed: false, defaultEnabled: true };
  }
  return policy;
}

export const POLICIES: readonly Policy[] = EVENT_KINDS.flatMap((kind) => CHANNELS.map((channel) => policyFor(kind.id, channel.id)));

export function findPolicy(eventKind: string, channelId: string): Policy | undefined {
  return POLICIES.find((policy) => policy.eventKind === eventKind && policy.channelId === channelId);
}

/** Whether a person may keep an override for the pair at all. */
export function isOverridable(policy: Policy | undefined): policy is Policy {
  return policy !== undefined && policy.available && policy.personOverrideAllowed && !policy.mandatory;
}
