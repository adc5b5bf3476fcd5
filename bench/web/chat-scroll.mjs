#!/usr/bin/env node
// Opens a conversation of 100,000 messages in Chromium and scrolls back through 2,000 of them.
// Reports: time from the route opening to the first page of messages painted, the longest
// frame and the count of frames over 50 ms while scrolling, and the largest DOM node count.
//
// Usage: node bench/web/chat-scroll.mjs [--messages 100000] [--scroll 2000]
// Needs builds of the devserver and the web client. Not part of the test command.
import { startRig } from './chat-bench-rig.mjs';

const argument = (name, fallback) => {
  const index = process.argv.indexOf(name);
  return index >= 0 ? Number(process.argv[index + 1]) : fallback;
};
const MESSAGES = argument('--messages', 100_000);
const SCROLL_THROUGH = argument('--scroll', 2000);

const rig = await startRig();
try {
  const conversationId = rig.conversationId('تیم آلبرز');
  const seedStart = performance.now();
  rig.seedMessages(conversationId, MESSAGES);
  console.log(`seeded ${rig.messageCount(conversationId)} messages in ${Math.round(performance.now() - seedStart)} ms`);

  const { page } = await rig.signIn('user1@alborz.localhost');

  // Open the conversation from the list, as a person does, and wait for its first painted page.
  const firstPaintMs = await page.evaluate(async (id) => {
    const link = document.querySelector(`a[href="/panel/chat/${id}"]`);
    const start = performance.now();
    link.click();
    await new Promise((resolve) => {
      const check = () => (document.querySelector('[data-message-id]') ? resolve() : requestAnimationFrame(check));
      check();
    });
    await new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve)));
    return performance.now() - start;
  }, conversationId);

  const scroll = await page.evaluate(async (target) => {
    const scroller = document.querySelector('[data-testid="message-scroller"]');
    const seen = new Set();
    const frames = [];
    let maxNodes = 0;
    let last = performance.now();
    const deadline = last + 180_000;
    while (seen.size < target && performance.now() < deadline) {
      await new Promise((resolve) => requestAnimationFrame(resolve));
      const now = performance.now();
      frames.push(now - last);
      last = now;
      scroller.scrollTop = Math.max(0, scroller.scrollTop - 240);
      for (const element of scroller.querySelectorAll('[data-message-id]')) seen.add(element.getAttribute('data-message-id'));
      maxNodes = Math.max(maxNodes, document.getElementsByTagName('*').length);
    }
    frames.sort((a, b) => a - b);
    return {
      messagesSeen: seen.size,
      frames: frames.length,
      longestFrameMs: frames[frames.length - 1],
      p95FrameMs: frames[Math.floor(frames.length * 0.95)],
      framesOver50Ms: frames.filter((ms) => ms > 50).length,
      maxDomNodes: maxNodes,
    };
  }, SCROLL_THROUGH);

  const report = { messages: MESSAGES, firstPagePaintedMs: Math.round(firstPaintMs), ...scroll };
  console.log(JSON.stringify(report, null, 2));
  const goals = [
    [report.firstPagePaintedMs <= 300, `first page painted in ${report.firstPagePaintedMs} ms (goal ≤ 300 ms)`],
    [report.framesOver50Ms === 0, `${report.framesOver50Ms} frames over 50 ms, longest ${report.longestFrameMs.toFixed(1)} ms (goal: none)`],
    [report.maxDomNodes <= 1500, `at most ${report.maxDomNodes} DOM nodes (goal ≤ 1,500)`],
    [report.messagesSeen >= SCROLL_THROUGH, `${report.messagesSeen} messages scrolled through (goal ${SCROLL_THROUGH})`],
  ];
  for (const [met, text] of goals) console.log(`${met ? 'met ' : 'MISSED'} ${text}`);
} finally {
  await rig.stop();
}
