import type { Role } from "../users/users.js";

export interface SeedPerson {
  /** The part before `@<tenant domain>`. */
  local: string;
  fullName: string;
  role: Role;
  phone: string;
}

export interface SeedOrganization {
  id: string;
  title: string;
  people: SeedPerson[];
}

export const DEFAULT_DEMO_PASSWORD = "braxo-demo";

export const DEMO_ORGANIZATIONS: readonly SeedOrganization[] = [
  {
    id: "alborz.localhost",
    title: "آلبرز",
    people: [
      { local: "admin", fullName: "سارا احمدی", role: "admin", phone: "09120000000" },
      { local: "user1", fullName: "علی رضایی", role: "user", phone: "09120000001" },
      { local: "user2", fullName: "مریم حسینی", role: "user", phone: "09120000002" },
      { local: "user3", fullName: "رضا کریمی", role: "user", phone: "09120000003" },
      { local: "user4", fullName: "زهرا محمدی", role: "user", phone: "09120000004" },
    ],
  },
  {
    id: "zagros.localhost",
    title: "زاگرس",
    people: [
      { local: "admin", fullName: "حمید مرادی", role: "admin", phone: "09130000000" },
      { local: "user1", fullName: "نرگس جعفری", role: "user", phone: "09130000001" },
      { local: "user2", fullName: "امیر صادقی", role: "user", phone: "09130000002" },
      { local: "user3", fullName: "لیلا رحیمی", role: "user", phone: "09130000003" },
      { local: "user4", fullName: "کاوه نوری", role: "user", phone: "09130000004" },
    ],
  },
];

const PERSIAN_DIGITS = "۰۱۲۳۴۵۶۷۸۹";
const persianNumber = (n: number) => String(n).replace(/\d/g, (d) => PERSIAN_DIGITS[Number(d)] ?? d);

/** Extra organizations for load runs: `org1.localhost` … `orgN.localhost`, one administrator each. */
export function loadTestOrganizations(count: number): SeedOrganization[] {
  return Array.from({ length: count }, (_, index) => {
    const n = index + 1;
    return {
      id: `org${n}.localhost`,
      title: `سازمان ${persianNumber(n)}`,
      people: [{ local: "admin", fullName: `مدیر سازمان ${persianNumber(n)}`, role: "admin", phone: `0915${String(n).padStart(7, "0")}` }],
    };
  });
}
