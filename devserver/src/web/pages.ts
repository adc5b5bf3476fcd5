import type { Organization } from "../orgs/organizations.js";
import { escapeHtml } from "../util/html.js";

export function webBuildMissingPage(webDist: string | null): string {
  const where = webDist ? ` at <code>${escapeHtml(webDist)}</code>` : "";
  return `<!doctype html><html lang="en"><head><meta charset="utf-8"><title>BraxoDesk devserver</title></head>
<body><h1>The web build is missing</h1>
<p>No web build was found${where}. Build it with <code>npm --prefix web run build</code> and restart the devserver, or pass <code>--web-dist &lt;dir&gt;</code>.</p>
</body></html>`;
}

/** The directory host's front page: which organizations this devserver serves, and where. */
export function directoryIndexPage(organizations: { organization: Organization; origin: string }[]): string {
  const items = organizations
    .map(
      ({ organization, origin }) =>
        `<li><a href="${escapeHtml(origin)}/">${escapeHtml(organization.title)}</a> — <span dir="ltr">${escapeHtml(organization.id)}</span></li>`,
    )
    .join("");
  return `<!doctype html><html lang="fa" dir="rtl"><head><meta charset="utf-8"><title>BraxoDesk devserver</title></head>
<body><h1>سازمان‌های سرور توسعه</h1><ul>${items}</ul>
<p dir="ltr">Runtime configuration: <code>/api/runtime-config?domain=&lt;tenant domain&gt;</code></p></body></html>`;
}
