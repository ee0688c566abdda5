// Frame times of one whole run of the page in headless Chromium: the time
// between two buffer swaps (the page's frame rate) and the time the intro's
// own frame takes from the animation frame to its swap. Prints figures; it
// passes or fails nothing.
// Usage: node bench/bench_frames.js [SITE_DIR]   (default build-web/site)
'use strict';
const os = require('os');
const path = require('path');
const harness = require('../tests/support/harness.js');

function figures(name, times) {
  const sorted = [...times].sort((a, b) => a - b);
  const median = sorted[Math.floor(sorted.length / 2)];
  const worst = sorted[sorted.length - 1];
  const over = times.filter((t) => t > 20).length;
  console.log(`${name}: ${times.length} frames, median ${median.toFixed(2)} ms, ` +
              `worst ${worst.toFixed(2)} ms (frame ${times.indexOf(worst)}), ${over} over 20 ms`);
}

async function main() {
  const why = harness.missing();
  if (why) throw new Error(why);
  const site = process.argv[2] || path.join(__dirname, '..', 'build-web', 'site');
  const server = await harness.serve(site);
  const browser = await harness.launch();
  try {
    const page = await harness.openPage(browser, `${server.url}?autostart&pages=1`);
    const until = Date.now() + 120000;
    while (await page.evaluate(() => window.invtroPage.state !== 'ended')) {
      if (Date.now() > until) throw new Error('the run did not end within 120 s');
      await page.waitForTimeout(250);
    }
    const times = await page.evaluate(() => ({
      interval: window.invtroPage.intervalMs, work: window.invtroPage.workMs,
    }));
    // The first frames follow the start-up and the context's black swaps.
    figures('swap to swap (the page)', times.interval.slice(3));
    figures('our frame (animation frame to swap)', times.work.slice(1));
    console.log(`load average ${os.loadavg().map((l) => l.toFixed(1)).join(' ')} on ${os.cpus().length} cores`);
  } finally {
    await browser.close();
    await server.close();
  }
}

main().catch((error) => {
  console.error(`bench_frames.js: ${error.message}`);
  process.exit(1);
});
