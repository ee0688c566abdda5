// What the web tests and the benchmark share: a static server for the site
// (no special headers, as any host serves it) and Debian's Chromium driven
// headless by playwright-core, with the page's errors collected. With
// INVTRO_WEB_ENGINE=firefox the browser is Debian's Firefox ESR instead,
// driven over WebDriver BiDi by puppeteer-core on the X display in DISPLAY
// (headless Firefox gets no WebGL here); its pages answer the few calls
// the tests make as playwright's do.
'use strict';
const fs = require('fs');
const http = require('http');
const path = require('path');

const chromiumPath = process.env.INVTRO_CHROMIUM || '/usr/bin/chromium';
const firefoxPath = process.env.INVTRO_FIREFOX || '/usr/bin/firefox-esr';
const engine = process.env.INVTRO_WEB_ENGINE || 'chromium';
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
  // Long enough for the tests' longest link (10,000 capture ticks).
  const server = http.createServer({ maxHeaderSize: 256 * 1024 }, (request, response) => {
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
  if (engine === 'firefox') {
    if (!fs.existsSync(firefoxPath)) return `no Firefox ESR at ${firefoxPath} (scripts/setup.sh installs it)`;
    if (!process.env.DISPLAY) return 'no X display for Firefox (DISPLAY is not set)';
    try {
      require.resolve('puppeteer-core');
    } catch (e) {
      return 'no puppeteer-core in tests/support/node_modules (scripts/setup.sh installs it)';
    }
    return null;
  }
  if (!fs.existsSync(chromiumPath)) return `no Chromium at ${chromiumPath} (scripts/setup.sh installs it)`;
  try {
    require.resolve('playwright-core');
  } catch (e) {
    return 'no playwright-core in tests/support/node_modules (scripts/setup.sh installs it)';
  }
  return null;
}

async function launch() {
  if (engine === 'firefox') {
    const puppeteer = require('puppeteer-core');
    const browser = await puppeteer.launch({
      browser: 'firefox', executablePath: firefoxPath, protocol: 'webDriverBiDi', headless: false,
      extraPrefsFirefox: {
        'media.autoplay.default': 0, 'media.autoplay.blocking_policy': 0, 'webgl.force-enabled': true,
      },
    });
    browser.engine = 'firefox';
    return browser;
  }
  const { chromium } = require('playwright-core');
  const browser = await chromium.launch({ executablePath: chromiumPath, args: chromiumFlags });
  browser.engine = 'chromium';
  return browser;
}

// A puppeteer page with the playwright calls the tests use.
async function firefoxPage(browser) {
  const page = await browser.newPage();
  await page.setViewport({ width: 800, height: 600 });
  page.waitForTimeout = (ms) => new Promise((done) => setTimeout(done, ms));
  page.context = () => ({ close: () => page.close() });
  page.addInitScript = (script) => page.evaluateOnNewDocument(script);
  const press = page.keyboard.press.bind(page.keyboard);
  page.keyboard.press = (key, options) => press(key === 'Space' ? ' ' : key, options);
  page.route = async (glob, handler) => {
    const pattern = new RegExp(glob.replace(/[.]/g, '\\.').replace(/\*\*\/\*/, '.*') + '($|\\?)');
    await page.setRequestInterception(true);
    page.on('request', (request) => {
      if (pattern.test(request.url())) handler(request); else request.continue();
    });
  };
  return page;
}

// A new page whose errors (uncaught, console errors, failed requests) are
// kept in page.troubles, and its console warnings in page.warnings.
// options.locale sets the browser's languages; options.before(page) runs
// before the page is opened (init scripts, routes).
async function openPage(browser, url, options = {}) {
  let page;
  if (browser.engine === 'firefox') {
    page = await firefoxPage(browser);
  } else {
    const context = await browser.newContext({
      viewport: { width: 800, height: 600 }, ...(options.locale ? { locale: options.locale } : {}),
    });
    page = await context.newPage();
  }
  page.warnings = [];
  page.on('console', (m) => { if (/^warn/.test(m.type())) page.warnings.push(m.text()); });
  if (options.before) await options.before(page);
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

module.exports = { serve, missing, launch, openPage, chromiumFlags, engine };
