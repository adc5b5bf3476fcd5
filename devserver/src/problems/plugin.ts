import type { FastifyError, FastifyInstance, FastifyReply, FastifyRequest } from "fastify";
import fp from "fastify-plugin";
import type { ProblemCode } from "./codes.js";
import { ProblemError, problemBody } from "./problem-error.js";

const MALFORMED_CODES = new Set([
  "FST_ERR_CTP_INVALID_JSON_BODY",
  "FST_ERR_CTP_EMPTY_JSON_BODY",
  "FST_ERR_CTP_INVALID_MEDIA_TYPE",
  "FST_ERR_CTP_INVALID_CONTENT_LENGTH",
  "FST_ERR_CTP_INVALID_TYPE",
  "FST_INVALID_MULTIPART_CONTENT_TYPE",
  "FST_PROTO_VIOLATION",
  "FST_ERR_BAD_URL",
]);

const TOO_LARGE_CODES = new Set([
  "FST_ERR_CTP_BODY_TOO_LARGE",
  "FST_REQ_FILE_TOO_LARGE",
  "FST_PARTS_LIMIT",
  "FST_FILES_LIMIT",
  "FST_FIELDS_LIMIT",
]);

function codeForFrameworkError(error: FastifyError): ProblemCode {
  if (error.code && MALFORMED_CODES.has(error.code)) return "MALFORMED_REQUEST";
  if (error.code && TOO_LARGE_CODES.has(error.code)) return "PAYLOAD_TOO_LARGE";
  if (error.validation) return "VALIDATION_FAILED";
  if (error instanceof SyntaxError) return "MALFORMED_REQUEST";
  const status = error.statusCode ?? 500;
  if (status === 401) return "UNAUTHENTICATED";
  if (status === 403) return "FORBIDDEN";
  if (status === 404) return "NOT_FOUND";
  if (status === 413) return "PAYLOAD_TOO_LARGE";
  if (status === 429) return "RATE_LIMITED";
  if (status === 503) return "SERVICE_UNAVAILABLE";
  if (status >= 400 && status < 500) return "MALFORMED_REQUEST";
  return "INTERNAL_ERROR";
}

const FRAMEWORK_DETAILS: Record<string, string> = {
  FST_ERR_CTP_INVALID_JSON_BODY: "The body is not valid JSON.",
  FST_ERR_CTP_INVALID_MEDIA_TYPE: "This content type is not accepted here.",
  FST_ERR_CTP_BODY_TOO_LARGE: "The body is larger than this server accepts.",
  FST_REQ_FILE_TOO_LARGE: "An uploaded file is larger than this server accepts.",
};

/** Client faults get a fixed explanation; server faults never leak internals. */
function detailForFrameworkError(code: ProblemCode, error: FastifyError): string | undefined {
  if (code === "INTERNAL_ERROR" || code === "SERVICE_UNAVAILABLE") return undefined;
  if (error.code && FRAMEWORK_DETAILS[error.code]) return FRAMEWORK_DETAILS[error.code];
  if (error instanceof SyntaxError) return FRAMEWORK_DETAILS.FST_ERR_CTP_INVALID_JSON_BODY;
  return error.message;
}

export function sendProblem(
  request: FastifyRequest,
  reply: FastifyReply,
  code: ProblemCode,
  options: Parameters<typeof problemBody>[1] = {},
): FastifyReply {
  const body = problemBody(code, { ...options, instance: request.url.split("?")[0], requestId: request.id });
  for (const [name, value] of Object.entries(options.headers ?? {})) reply.header(name, value);
  return reply.code(body.status).type("application/problem+json; charset=utf-8").send(body);
}

/** Every failure, including unknown routes and framework errors, answers a problem-details body. */
export const problemsPlugin = fp(async function problems(app: FastifyInstance) {
  app.setNotFoundHandler((request, reply) =>
    sendProblem(request, reply, "NOT_FOUND", { detail: `No resource at ${request.method} ${request.url.split("?")[0]}.` }),
  );

  app.setErrorHandler((error: FastifyError | ProblemError, request, reply) => {
    if (error instanceof ProblemError) {
      return sendProblem(request, reply, error.code, { detail: error.detailText, ...error.extras });
    }
    const code = codeForFrameworkError(error);
    if (code === "INTERNAL_ERROR") request.log.error({ err: error }, "request failed");
    return sendProblem(request, reply, code, { detail: detailForFrameworkError(code, error) });
  });
});
