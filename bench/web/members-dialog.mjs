#!/usr/bin/env node
// Opens a group's members dialog in Chromium with 1,000 members among 2,000 people (so the
// add form offers the other 1,000 and the five demo people), as an administrator does from the groups page, then searches
// the members. Reports the click-to-table time (every member and the directory loaded, the
// footer counting all 1,000) and the keystroke-to-filtered-table time, each over fresh openings.
//
// Usage: node bench/web/members-dialog.mjs [--members 1000] [--people 2000] [--runs 5]
// Needs builds of the devserver and the web client. Not part of the test command.
import { randomUUID } from 'node:crypto';
import { ALBORZ, startRig } from './chat-bench-rig.mjs';

const argument = (name, fallback) => {
  const index = process.argv.indexOf(name);
  return index >= 0 ? Number(process.argv[index + 1]) : fallback;
};
const MEMBERS = argument('--members', 1000);
const PEOPLE = argument('--people', 2000);
const RUNS = argument('--runs', 5);
const GROUP = 'همکاران بزرگ';
const name = (index) => `همکار ${String(index).padStart(4, '0')}`;

const rig = await startRig();
try {
  const db = rig.devserver.app.devserver.db;
  const now = new Date().toISOString();
  const groupId = randomUUID();
  db.transaction(() => {
    const person = db.prepare(`INSERT INTO users (id, organization_id, email, full_name, role, password_hash, created_at, updated_at)
                               VALUES (?, ?, ?, ?, 'user', 'x', ?, ?)`);
    const member = db.prepare("INSERT INTO group_members (id, group_id, user_id, role) VALUES (?, ?, ?, 'reader')");
    db.prepare('INSERT INTO groups (id, organization_id, path, name, created_at, updated_at) VALUES (?, ?, ?, ?, ?, ?)').run(groupId, ALBORZ, 'big', GROUP, now, now);
    for (let index = 1; index <= PEOPLE; index += 1) {
      const id = randomUUID();
      person.run(id, ALBORZ, `p${index}@${ALBORZ}`, name(index), now, now);
      if (index <= MEMBERS) member.run(randomUUID(), groupId, id);
    }
  })();
  console.log(`seeded ${PEOPLE} people, ${MEMBERS} of them in "${GROUP}"`);

  const { page } = await rig.signIn(`admin@${ALBORZ}`);
  await page.goto(`${rig.origin}/account/groups`);
  const row = page.getByRole('row').filter({ hasText: GROUP });
  await row.waitFor();

  const opens = [];
  const searches = [];
  for (let run = 0; run < RUNS; run += 1) {
    await row.getByRole('button', { name: 'باز کردن منو' }).click();
    const item = page.getByRole('menuitem', { name: 'مدیریت اعضا' });
    await item.waitFor();
    const dialog = page.getByRole('dialog', { name: `مدیریت اعضای گروه ${GROUP}` });
    let start = Date.now();
    await item.click();
    await dialog.getByText(`نمایش 10 از ${MEMBERS} عضو`).waitFor();
    await dialog.getByText(`و ${PEOPLE - MEMBERS + 5 - 50} نفر دیگر`, { exact: false }).waitFor();
    opens.push(Date.now() - start);

    start = Date.now();
    await dialog.getByRole('searchbox', { name: 'جستجو در اعضا...' }).fill('همکار 01');
    await dialog.getByText(`نمایش 10 از 100 عضو (از ${MEMBERS} عضو کل)`).waitFor();
    searches.push(Date.now() - start);
    await page.keyboard.press('Escape');
    await dialog.waitFor({ state: 'hidden' });
    // Each opening loads again, as after a change made elsewhere.
    await page.reload();
    await row.waitFor();
  }
  const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
  console.log(`open to every member counted and the add list drawn: median ${median(opens)} ms (${opens.join(', ')})`);
  console.log(`search to filtered table: median ${median(searches)} ms (${searches.join(', ')})`);
  console.log(Math.max(...opens, ...searches) <= 1000 ? 'within the 1 s goal' : 'OVER the 1 s goal');
} finally {
  await rig.stop();
}
