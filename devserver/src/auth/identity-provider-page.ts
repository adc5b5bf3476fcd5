import type { User } from "../users/users.js";
import { escapeHtml } from "../util/html.js";

/** The stand-in sign-in page of the identity provider: pick a person of the organization, or cancel. */
export function identityProviderPage(organizationTitle: string, state: string, users: User[]): string {
  const stateField = `<input type="hidden" name="state" value="${escapeHtml(state)}">`;
  const choices = users
    .map(
      (user) => `
      <li><form method="post" action="/dev/identity-provider">${stateField}
        <input type="hidden" name="userId" value="${escapeHtml(user.id)}">
        <button type="submit">${escapeHtml(user.fullName ?? user.email)} — <span dir="ltr">${escapeHtml(user.email)}</span></button>
      </form></li>`,
    )
    .join("");
  return `<!doctype html>
<html lang="fa" dir="rtl">
<head><meta charset="utf-8"><title>ورود آزمایشی</title></head>
<body>
  <h1>ورود آزمایشی به ${escapeHtml(organizationTitle)}</h1>
  <p>این صفحه جانشین ارائه‌دهندهٔ هویت در سرور توسعه است. یک نفر را انتخاب کنید.</p>
  <ul>${choices}</ul>
  <form method="post" action="/dev/identity-provider">${stateField}
    <input type="hidden" name="cancel" value="1">
    <button type="submit">انصراف</button>
  </form>
</body>
</html>`;
}
