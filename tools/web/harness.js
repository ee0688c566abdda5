// What the web tests and the benchmark share: a static server for the site
// (no special headers, as any host serves it) and Debian's Chromium driven
// headless by playwright-core, with the page's errors collected.
'use strict';
const fs = require('fs');
const http = require('http');
const path = require('path');

const chromiumPath = process.env.INVTRO_CHROMIUM || '/usr/bin/chromium';
// WebGL on SwiftShader, and sound without a click.
const chromiumFlags = [
  '--headless=new', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
  '--autoplay-policy=no-user-gesture-required',
];

const types = {
  '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
  '.ico': 'image/x-icon',
};

// Serves dir on a free port of 127.0.0.1; requests records every path asked.
function serve(site) {
  const dir = path.resolve(site);
  const requests = [];
  const server = http.createServer((request, response) => {
    const name = decodeURIComponent(new URL(request.url, 'http://localhost').pathname);
    requests.push(name);
    const file = path.join(dir, name === '/' ? 'index.html' : name);
    if (!file.startsWith(path.resolve(dir)) || !fs.existsSync(file) || fs.statSync(file).isDirectory()) {
      response.writeHead(404);
      response.end();
      return;
    }
    response.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream' });
    fs.createReadStream(file).pipe(response);
  });
  return new Promise((resolve) => {
    server.listen(0, '127.0.0.1', () => {
      const url = `http://127.0.0.1:${server.address().port}/`;
      resolve({ url, requests, close: () => new Promise((done) => server.close(done)) });
    });
  });
}

// Why the browser tests cannot run here, or null.
function missing() {
  if (!fs.existsSync(chromiumPath)) return `no Chromium at ${chromiumPath} (tools/setup.sh installs it)`;
  try {
    require.resolve('playwright-core');
  } catch (e) {
    return 'no playwright-core in tools/web/node_modules (tools/setup.sh installs it)';
  }
  return null;
}

async function launch() {
  const { chromium } = require('playwright-core');
  return chromium.launch({ executablePath: chromiumPath, args: chromiumFlags });
}

// A new page whose errors (uncaught, console errors, failed requests) are
// kept in page.troubles.
async function openPage(browser, url) {
  const context = await browser.newContext({ viewport: { width: 800, height: 600 } });
  const page = await context.newPage();
  page.troubles = [];
  page.on('pageerror', (error) => page.troubles.push(`page error: ${error.message}`));
  page.on('console', (m) => {
    if (m.type() === 'error') page.troubles.push(`console error: ${m.text()}`);
    if (process.env.INVTRO_WEB_VERBOSE) console.log(`console ${m.type()}: ${m.text()}`);
  });
  page.on('requestfailed', (r) => page.troubles.push(`request failed: ${r.url()}`));
  await page.goto(url);
  return page;
}

module.exports = { serve, missing, launch, openPage, chromiumFlags };
