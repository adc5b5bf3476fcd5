import { randomUUID } from "node:crypto";
import type { FastifyInstance } from "fastify";
import { requireSignedIn, signedIn, type AuthContext } from "../auth/authenticate.js";
import type { NotificationFeed } from "../notifications/feed.js";
import type { NotificationEvent, NotificationTarget } from "../notifications/model.js";
import { parseInput } from "../problems/parse.js";
import { ProblemError } from "../problems/problem-error.js";
import { CalendarRepository, type PersonalDate } from "./repository.js";
import {
  dayNoteBody,
  dayNotesQuery,
  dayParams,
  eventChangeBody,
  idParams,
  newEventBody,
  newPersonalDateBody,
  personalDateChangeBody,
  yearParams,
} from "./schemas.js";

const guarded = { onRequest: requireSignedIn };

function requireAdministrator(auth: AuthContext): void {
  if (auth.user.role !== "admin") throw new ProblemError("FORBIDDEN", "Only administrators change the organization's calendar.");
}

/** What a person is told when a colleague shares a date with them; it opens the calendar on that day. */
function sharedDateNotice(owner: AuthContext, date: PersonalDate) {
  const day = date.gregorianDate;
  const target: NotificationTarget = day ? { type: "calendar-date", date: day } : { type: "alert-list" };
  const senderName = owner.user.fullName?.trim() || owner.user.email;
  const alertId = randomUUID();
  const excerpt = day ?? date.jalaliDate;
  const event: NotificationEvent = {
    eventId: randomUUID(),
    alertId,
    occurredAt: date.createdAt,
    kind: "calendar.event.shared",
    target,
    preview: { level: "sender-and-preview", organizationName: owner.organization.title, senderName, excerpt: date.title, senderId: owner.user.id },
    actions: [
      { type: "open-target", target },
      { type: "mark-read", target, alertId },
    ],
  };
  return { event, alert: { id: alertId, kind: "calendar.event.shared", target, title: date.title, senderName, excerpt } };
}

/**
 * The calendar: the organization's yearly list (administrators write), each person's dates
 * (only the owner changes them; the people they are shared with read them) and day notes.
 */
export async function calendarPlugin(app: FastifyInstance): Promise<void> {
  const ctx = app.devserver;
  const calendar = new CalendarRepository(ctx.db);
  const feed: NotificationFeed = app.notificationFeed;

  const customEvent = (auth: AuthContext, id: string) => {
    const event = calendar.event(auth.organization.id, id);
    if (!event) throw new ProblemError("NOT_FOUND", "No such calendar event.");
    if (!event.isCustom) throw new ProblemError("FORBIDDEN", "Built-in occasions cannot be changed.");
    return event;
  };
  const ownDate = (auth: AuthContext, id: string) => {
    const date = calendar.dateFor(auth.organization.id, auth.user.id, id);
    if (!date) throw new ProblemError("NOT_FOUND", "No such personal date.");
    if (date.ownerId !== auth.user.id) throw new ProblemError("FORBIDDEN", "Only the owner changes a shared date.");
    return date;
  };

  app.get("/v1/calendar/events/year/:year", guarded, async (request) => {
    const auth = signedIn(request);
    const { year } = parseInput(yearParams, request.params, "path");
    return { items: calendar.eventsOfYear(auth.organization.id, year) };
  });

  app.post("/v1/calendar/events", guarded, async (request, reply) => {
    const auth = signedIn(request);
    requireAdministrator(auth);
    const body = parseInput(newEventBody, request.body);
    const id = randomUUID();
    calendar.insertEvent(
      { ...body, gregorianDate: body.gregorianDate ?? null, dateString: body.dateString ?? null, id, organizationId: auth.organization.id, isCustom: true, createdBy: auth.user.id },
      ctx.nowIso(),
    );
    return reply.code(201).send(calendar.event(auth.organization.id, id));
  });

  app.patch("/v1/calendar/events/:id", guarded, async (request) => {
    const auth = signedIn(request);
    requireAdministrator(auth);
    const { id } = parseInput(idParams, request.params, "path");
    const change = parseInput(eventChangeBody, request.body);
    const event = customEvent(auth, id);
    calendar.updateEvent(id, { ...event, ...change, gregorianDate: change.gregorianDate ?? event.gregorianDate, dateString: change.dateString ?? event.dateString }, ctx.nowIso());
    return calendar.event(auth.organization.id, id);
  });

  app.delete("/v1/calendar/events/:id", guarded, async (request, reply) => {
    const auth = signedIn(request);
    requireAdministrator(auth);
    const { id } = parseInput(idParams, request.params, "path");
    customEvent(auth, id);
    calendar.deleteEvent(id);
    return reply.code(204).send();
  });

  app.get("/v1/calendar/personal-events/year/:year", guarded, async (request) => {
    const auth = signedIn(request);
    const { year } = parseInput(yearParams, request.params, "path");
    return { items: calendar.datesOfYear(auth.organization.id, auth.user.id, year) };
  });

  app.post("/v1/calendar/personal-events", guarded, async (request, reply) => {
    const auth = signedIn(request);
    const { shareWith = [], ...body } = parseInput(newPersonalDateBody, request.body);
    const people = [...new Set(shareWith)].filter((userId) => userId !== auth.user.id);
    const unknown = people.findIndex((userId) => !ctx.users.isColleague(auth.organization.id, userId));
    if (unknown >= 0) {
      throw new ProblemError("VALIDATION_FAILED", "The request body is not valid.", {
        errors: [{ pointer: `/shareWith/${shareWith.indexOf(people[unknown]!)}`, detail: "is not a person of this organization" }],
      });
    }
    const id = randomUUID();
    calendar.insertDate(
      {
        id,
        organizationId: auth.organization.id,
        ownerId: auth.user.id,
        title: body.title,
        jalaliDate: body.jalaliDate,
        gregorianDate: body.gregorianDate ?? null,
        dateString: body.dateString ?? null,
        reoccur: body.reoccur,
        description: body.description ?? null,
        emoji: body.emoji ?? null,
      },
      people,
      ctx.nowIso(),
    );
    const date = calendar.dateFor(auth.organization.id, auth.user.id, id)!;
    for (const userId of people) {
      const notice = sharedDateNotice(auth, date);
      feed.notifyWithAlert(auth.organization.id, userId, notice.event, notice.alert);
    }
    return reply.code(201).send(date);
  });

  app.patch("/v1/calendar/personal-events/:id", guarded, async (request) => {
    const auth = signedIn(request);
    const { id } = parseInput(idParams, request.params, "path");
    const change = parseInput(personalDateChangeBody, request.body);
    const date = ownDate(auth, id);
    calendar.updateDate(
      id,
      {
        title: change.title ?? date.title,
        jalaliDate: change.jalaliDate ?? date.jalaliDate,
        gregorianDate: change.gregorianDate === undefined ? date.gregorianDate : change.gregorianDate,
        dateString: change.dateString === undefined ? date.dateString : change.dateString,
        reoccur: change.reoccur ?? date.reoccur,
        description: change.description === undefined ? date.description : change.description,
        emoji: change.emoji === undefined ? date.emoji : change.emoji,
      },
      ctx.nowIso(),
    );
    return calendar.dateFor(auth.organization.id, auth.user.id, id);
  });

  app.delete("/v1/calendar/personal-events/:id", guarded, async (request, reply) => {
    const auth = signedIn(request);
    const { id } = parseInput(idParams, request.params, "path");
    ownDate(auth, id);
    calendar.deleteDate(id);
    return reply.code(204).send();
  });

  app.get("/v1/day-notes", guarded, async (request) => {
    const auth = signedIn(request);
    const { from, to } = parseInput(dayNotesQuery, request.query, "query");
    return { items: calendar.notes(auth.user.id, from, to) };
  });

  app.put("/v1/day-notes/:date", { ...guarded, bodyLimit: 1024 * 1024 }, async (request, reply) => {
    const auth = signedIn(request);
    const { date } = parseInput(dayParams, request.params, "path");
    const { content } = parseInput(dayNoteBody, request.body);
    calendar.putNote(auth.organization.id, auth.user.id, date, content, ctx.nowIso());
    return reply.code(204).send();
  });
}
