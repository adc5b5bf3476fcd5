import type { FastifyInstance } from "fastify";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { person, type Person } from "../chat/chat-test-kit.js";
import { folder, listed } from "../drive/drive-test-kit.js";
import { ALBORZ, testServer } from "../testing/harness.js";
import { MEMORY_DATABASE, openDatabase } from "./open.js";
import { searchPattern } from "./search-text.js";

// persian-text-check: off (the cases are Persian as people type it, non-joiners left out)
const ZWNJ = "\u200c";

// Each stored text is written as a person types it: "|" marks a zero-width non-joiner.
const STORED = ["پیام|های ذخیره|شده", "گزارش کارکنان", "ویدیو کنفرانس", "50% done"].map((text) => text.replaceAll("|", ZWNJ));

const CASES: { typed: string; finds: string[] }[] = [
  { typed: `پیام${ZWNJ}ها`, finds: [STORED[0]!] },
  { typed: "پیامها", finds: [STORED[0]!] },
  { typed: "پیام ها", finds: [STORED[0]!] },
  { typed: "ذخیره شده", finds: [STORED[0]!] },
  { typed: "پيامهاي ذخيره", finds: [STORED[0]!] },
  { typed: "كاركنان", finds: [STORED[1]!] },
  { typed: "ویدیوکنفرانس", finds: [STORED[2]!] },
  { typed: "50%", finds: [STORED[3]!] },
  { typed: "DONE", finds: [STORED[3]!] },
  { typed: "پیام‌نما", finds: [] },
];

describe("searching text typed in another of its equal forms", () => {
  const db = openDatabase(MEMORY_DATABASE, () => new Date().toISOString(), []);
  db.exec("CREATE TABLE texts (text TEXT)");
  const insert = db.prepare("INSERT INTO texts (text) VALUES (?)");
  for (const text of STORED) insert.run(text);
  const search = db.prepare<[string | null], { text: string }>("SELECT text FROM texts WHERE search_fold(text) LIKE ? ESCAPE '\\' ORDER BY rowid");

  it.each(CASES)("“$typed” finds $finds", ({ typed, finds }) => {
    expect(search.all(searchPattern(typed)).map((row) => row.text)).toEqual(finds);
  });

  it("has no pattern for text that is only spaces and non-joiners", () => {
    expect(searchPattern(` ${ZWNJ} `)).toBeNull();
    expect(searchPattern(null)).toBeNull();
  });
});

describe("list searches over the API", () => {
  let app: FastifyInstance;
  let user: Person;
  beforeAll(async () => {
    ({ app } = await testServer());
    user = await person(app, ALBORZ, "user3");
    await folder(user, STORED[0]!);
    await folder(user, "گزارش‌ها");
  });
  afterAll(() => app.close());

  it.each(["پیامهای", "پیام های", `پیام${ZWNJ}های`, "پيامهاي"])("the drive finds a folder searched as “%s”", async (typed) => {
    const { items } = await listed(user, `?search=${encodeURIComponent(typed)}`);
    expect(items.map((node) => node.name)).toEqual([STORED[0]]);
  });
});
