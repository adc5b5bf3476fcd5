import type { SeededAccount } from "../seed/seed.js";
import type { Organization } from "../orgs/organizations.js";

export interface BannerInput {
  httpUrl: string;
  tlsUrl: string;
  caCertPath: string;
  spkiSha256: string;
  databaseLabel: string;
  organizations: { organization: Organization; origin: string }[];
  accounts: SeededAccount[];
  demoPassword: string;
  showAccounts: boolean;
}

/** The lines printed once both listeners are up; the first one is what scripts wait for. */
export function bannerLines(input: BannerInput): string[] {
  const lines = [
    `devserver listening ${input.httpUrl}`,
    `devserver tls ${input.tlsUrl} (directory: ${input.tlsUrl}/api/runtime-config?domain=<tenant domain>)`,
    `devserver CA certificate ${input.caCertPath} (trust it, or start Chromium with --ignore-certificate-errors-spki-list=${input.spkiSha256})`,
    `devserver database ${input.databaseLabel}`,
  ];
  for (const { organization, origin } of input.organizations) {
    lines.push(`organization ${organization.id} «${organization.title}» ${origin}`);
  }
  if (input.showAccounts && input.accounts.length > 0) {
    lines.push(`demo password: ${input.demoPassword}`);
    for (const account of input.accounts) {
      const note = account.created ? "" : " (existing account; password left unchanged)";
      lines.push(`  ${account.email}  ${account.phone}  ${account.fullName}  ${account.role}${note}`);
    }
  }
  return lines;
}
