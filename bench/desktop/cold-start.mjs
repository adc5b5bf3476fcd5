// Cold start of the desktop app to the main page's first paint, over several fresh starts
// (new data directory each time). Run: node --experimental-websocket bench/desktop/cold-start.mjs [runs]
import { DesktopApp, ensureDisplay } from '../../e2e/desktop/desktop-app.mjs';

const runs = Number(process.argv[2] ?? 5);
const display = await ensureDisplay();
const samples = [];
try {
  for (let i = 0; i < runs; i++) {
    const app = await DesktopApp.start({ display: display.display });
    try {
      const page = await app.page('index.html');
      const paintedAt = await page.evaluate(`new Promise((resolve) => {
        const find = () => performance.getEntriesByType('paint').find((e) => e.name === 'first-contentful-paint')
          ?? performance.getEntriesByType('paint').find((e) => e.name === 'first-paint');
        const done = () => resolve(performance.timeOrigin + find().startTime);
        if (find()) done(); else new PerformanceObserver(() => find() && done()).observe({ type: 'paint', buffered: true });
      })`);
      samples.push(paintedAt - app.startedAt);
      page.close();
    } finally {
      await app.stop();
    }
  }
} finally {
  display.stop();
}
samples.sort((a, b) => a - b);
const median = samples[Math.floor(samples.length / 2)];
console.log(`cold start to first paint: median ${median.toFixed(0)} ms over ${runs} runs (min ${samples[0].toFixed(0)}, max ${samples.at(-1).toFixed(0)})`);
