// The page in headless Chromium (label web). Usage:
//   node page_test.js MODE SITE_DIR WORK_DIR [XMRENDER_WAV]
// MODE picture: keeps the pictures of the ticks in INVTRO_WEB_TICKS (for
//   compare_pictures.py) in WORK_DIR/tick-NNNN.rgba, with the choice in
//   INVTRO_WEB_CHOICE (say lang=es&pages=all); the run ends after them.
// MODE sound: the whole invitation, autostarted; keys pressed during the
//   run (a letter, an arrow) and a pause of a second (Space) in the middle
//   change neither the sound handed to Web Audio, which equals
//   XMRENDER_WAV (xmrender --embedded) for the run's length, nor the
//   picture's place against it; the run reaches its natural end and says
//   "The end." (the exit status is the last key's code); the live region
//   holds each text line as it showed.
// MODE escape: the start button, then F and the control for full screen;
//   Esc ends the run (status 27), leaves full screen, and the end screen
//   keeps the picture's size.
// MODE stall: stalls of the page's thread at ring wraps (100 ms three
//   times, then 1 s), a hidden page and a background tab
//   neither replay old sound nor skip any: the sound equals XMRENDER_WAV,
//   and the picture's clock and the sound's stay in step.
// MODE choices: the language preselected from the browser's (ca, es-ES,
//   others), the link's parameters over it, the page's words following.
// MODE deadends: opened from a file, a blocked wasm, no AudioContext, no
//   WebGL: each shows its line and raises no page error.
// MODE capture: ?capture= with junk, Infinity, negatives, ticks past the
//   run and 10,000 ticks: bounded with a console message; the run ends.
// With INVTRO_WEB_ENGINE=firefox (firefox_test.sh) the picture, sound and
// dead-end modes run in Firefox ESR; its dead ends add a browser with no
// sound output (the run goes on silent and says so).
// Every mode: no page error, console error or failed request (but those a
// case makes on purpose), and no request to any other host. Exit 77
// (skip) when Chromium or playwright-core is missing.
'use strict';
const fs = require('fs');
const path = require('path');
const harness = require('../support/harness.js');

const [mode, siteDir, workDir, wavPath] = process.argv.slice(2);
const ringFrames = 88400;
const rate = 44100;

function fail(message) {
  console.log(`FAIL ${mode}: ${message}`);
  process.exitCode = 1;
}

async function waitFor(page, test, seconds, what, argument) {
  const until = Date.now() + seconds * 1000;
  while (Date.now() < until) {
    if (await page.evaluate(test, argument)) return;
    await page.waitForTimeout(20);
  }
  throw new Error(`no ${what} within ${seconds} s`);
}

const ended = () => window.invtroPage.state === 'ended';
const playing = () => !!window.invtroPage.clocks;

async function endState(page, status) {
  const got = await page.evaluate(() => ({
    status: window.invtroPage.exitStatus,
    shown: !document.getElementById('screen').hidden,
    text: document.getElementById('screen').innerText,
  }));
  if (got.status !== status) fail(`exit status ${got.status}, wanted ${status}`);
  if (!got.shown || !/play it again/.test(got.text)) fail(`the end screen says '${got.text}'`);
}

// The samples handed to Web Audio, 16-bit stereo, as one buffer.
async function recording(page) {
  const base64 = await page.evaluate(() => {
    const pieces = window.invtroPage.recording;
    let frames = 0;
    for (const piece of pieces) frames += piece.length;
    const all = new Int16Array(frames);
    let at = 0;
    for (const piece of pieces) { all.set(piece, at); at += piece.length; }
    const bytes = new Uint8Array(all.buffer);
    let text = '';
    for (let i = 0; i < bytes.length; i += 0x8000) {
      text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    }
    return btoa(text);
  });
  return Buffer.from(base64, 'base64');
}

function wavData(file) {
  const wav = fs.readFileSync(file);
  let at = 12;
  while (at + 8 <= wav.length) {
    const id = wav.toString('ascii', at, at + 4);
    const size = wav.readUInt32LE(at + 4);
    if (id === 'data') return wav.subarray(at + 8, at + 8 + size);
    at += 8 + size + (size & 1);
  }
  throw new Error(`${file} has no data chunk`);
}

// The sound taken equals the render over its whole length, which covers
// nearly all of the run.
function compareSound(taken, seconds) {
  const render = wavData(wavPath);
  const frames = taken.length / 4;
  console.log(`sound: ${frames} frames (${(frames / rate).toFixed(2)} s) handed to Web Audio`);
  if (frames < seconds * rate) fail(`only ${(frames / rate).toFixed(2)} s of sound, wanted ${seconds} s`);
  const want = render.subarray(0, taken.length);
  if (want.length < taken.length) fail('more sound than the render holds');
  for (let i = 0; i < want.length; i += 4) {
    if (taken.readUInt32LE(i) !== want.readUInt32LE(i)) {
      const frame = i / 4;
      fail(`sound differs from the render at frame ${frame} (${(frame / rate).toFixed(3)} s, ` +
           `ring turn ${Math.floor(frame / ringFrames)})`);
      return;
    }
  }
  console.log('sound: equal to xmrender --embedded');
}

async function picture(page) {
  const ticks = (process.env.INVTRO_WEB_TICKS || '0,1000').split(',').map(Number);
  await waitFor(page, (n) => {
    const c = window.invtroPage.capture;
    return c && c.pictures && c.pictures.length === n;
  }, 120, 'captured pictures', ticks.length);
  for (let k = 0; k < ticks.length; ++k) {
    const base64 = await page.evaluate((i) => {
      const bytes = window.invtroPage.capture.pictures[i];
      let text = '';
      for (let j = 0; j < bytes.length; j += 0x8000) {
        text += String.fromCharCode.apply(null, bytes.subarray(j, j + 0x8000));
      }
      return btoa(text);
    }, k);
    const name = `tick-${String(ticks[k]).padStart(4, '0')}.rgba`;
    fs.writeFileSync(path.join(workDir, name), Buffer.from(base64, 'base64'));
  }
  console.log(`picture: ${ticks.length} ticks kept in ${workDir}`);
}

async function stallAtWrap(page, turn, stall) {
  const wrap = turn * ringFrames;
  await waitFor(page, (w) => window.invtroPage.clocks().sound * 44100 >= w - 1800, 60,
                `ring turn ${turn}`, wrap);
  const before = await page.evaluate(() => window.invtroPage.clocks().sound * 44100);
  await stall();
  console.log(`stall: at frame ${Math.round(before)} (${wrap - Math.round(before)} before wrap ${turn})`);
}

function offset(c) { return c.play - c.sound; }

async function stallCase(page) {
  await waitFor(page, playing, 60, 'start of the sound');
  const offsets = [];
  const note = async (what) => {
    const c = await page.evaluate(() => window.invtroPage.clocks());
    offsets.push(offset(c));
    console.log(`clocks ${what}: picture - sound = ${offset(c).toFixed(3)} s`);
  };
  await page.waitForTimeout(500);
  await note('at the start');
  const busy = (ms) => () => page.evaluate((t) => {
    const end = performance.now() + t;
    while (performance.now() < end) {}
  }, ms);
  for (const turn of [1, 2, 3]) await stallAtWrap(page, turn, busy(100));
  await note('after three stalls of 100 ms');
  // Longer than the sound queued ahead: the sound stops, and both go on
  // together from where it stopped.
  await stallAtWrap(page, 4, busy(1000));
  await page.waitForTimeout(300);
  await note('after a stall of 1 s');
  // Hidden, as a page whose tab is switched away: the page hears it as
  // visibilitychange with document.hidden true.
  await stallAtWrap(page, 6, () => page.evaluate(() => {
    Object.defineProperty(document, 'hidden', { configurable: true, get: () => true });
    Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => 'hidden' });
    document.dispatchEvent(new Event('visibilitychange'));
  }));
  await page.waitForTimeout(2500);
  const held = await page.evaluate(() => window.invtroPage.clocks());
  await page.waitForTimeout(500);
  const stillHeld = await page.evaluate(() => window.invtroPage.clocks());
  // In half a second of a hidden page neither clock moves (by a render
  // quantum at most, should the suspension land late).
  if (Math.abs(stillHeld.sound - held.sound) > 0.01 || Math.abs(stillHeld.play - held.play) > 0.01) {
    fail(`sound or picture went on while the page was hidden (${JSON.stringify(held)} then ` +
         `${JSON.stringify(stillHeld)})`);
  }
  await page.evaluate(() => {
    delete document.hidden;
    delete document.visibilityState;
    document.dispatchEvent(new Event('visibilitychange'));
  });
  await page.waitForTimeout(500);
  await note('after a hidden page of 3 s');
  // A background tab: no animation frames, timers still run.
  const other = await page.context().newPage();
  await other.bringToFront();
  await page.waitForTimeout(2000);
  await page.bringToFront();
  await other.close();
  await page.waitForTimeout(500);
  await note('after a background tab of 2 s');
  const spread = Math.max(...offsets) - Math.min(...offsets);
  console.log(`clocks: picture - sound moved by ${spread.toFixed(3)} s in all`);
  if (spread > 0.25) fail(`picture and sound moved apart by ${spread.toFixed(3)} s`);
  const waits = await page.evaluate(() => window.invtroPage.waits || 0);
  console.log(`stall: the sound waited for the page ${waits} times`);
}


const screenText = () => document.getElementById('screen').innerText;

// The lines of the language tables (data/language_tables.cpp), by key,
// as the live region says them (Latin-1, " | " read as ", ").
function tableLines(language) {
  const source = fs.readFileSync(path.join(__dirname, '../../data/language_tables.cpp'), 'latin1');
  const tables = source.split(/const LanguageEntry \w+\[\] = \{/).slice(1);
  const lines = {};
  const entry = /\{"(\w)",\s*((?:"(?:[^"\\]|\\.)*"\s*)+)\}/g;
  for (let m; (m = entry.exec(tables[language])) !== null;) {
    const text = m[2].match(/"((?:[^"\\]|\\.)*)"/g).map((q) => q.slice(1, -1)).join('')
      .replace(/\\x([0-9a-fA-F]{2})/g, (all, hex) => String.fromCharCode(parseInt(hex, 16)));
    lines[m[1]] = text.replace(/\s*\|\s*/g, ', ');
  }
  return lines;
}

async function liveRegion(page, language) {
  const got = await page.evaluate(() => ({
    said: window.invtroPage.lines,
    region: [...document.getElementById('lines').children].map((p) => p.textContent),
    live: document.getElementById('lines').getAttribute('aria-live'),
  }));
  if (got.live !== 'polite') fail(`the live region is aria-live=${got.live}`);
  if (JSON.stringify(got.said) !== JSON.stringify(got.region)) {
    fail(`the live region holds ${got.region.length} lines, the intro showed ${got.said.length}`);
  }
  const want = tableLines(language);
  // Every page's lines in the table's language, in the order they show.
  const keys = soundWhole ? ['t', 'a', 'c', 'e', 'm', 'o', 'r', 'u', 's'] : ['t'];
  let at = -1;
  for (const key of keys) {
    const k = got.region.indexOf(want[key]);
    if (k < 0) fail(`the live region lacks '${want[key]}' (key ${key})`);
    else if (k < at) fail(`the live region has '${want[key]}' out of order`);
    else at = k;
  }
  console.log(`live region: ${got.region.length} lines, from '${got.region[0]}' to ` +
              `'${got.region[got.region.length - 1]}'`);
}

// The sound mode's run: the whole invitation, or with INVTRO_WEB_CHOICE
// pages=1 (as Firefox runs it) the intro.
const soundChoice = process.env.INVTRO_WEB_CHOICE || 'pages=all';
const soundWhole = !/pages=1/.test(soundChoice);

async function soundCase(page) {
  await waitFor(page, playing, 60, 'start of the sound');
  const offsetNow = async () => offset(await page.evaluate(() => window.invtroPage.clocks()));
  await page.waitForTimeout(2000);
  for (const key of ['a', 'ArrowLeft', 'Enter']) await page.keyboard.press(key);
  await waitFor(page, (s) => window.invtroPage.clocks().sound > s, 120, 'the middle of the run',
                soundWhole ? 60 : 10);
  const before = await offsetNow();
  await page.keyboard.press('Space');
  await page.waitForTimeout(300);
  const held = await page.evaluate(() => window.invtroPage.clocks());
  await page.waitForTimeout(1000);
  const stillHeld = await page.evaluate(() => window.invtroPage.clocks());
  const status = await page.evaluate(() => document.getElementById('status').textContent);
  if (Math.abs(stillHeld.sound - held.sound) > 0.01 || Math.abs(stillHeld.play - held.play) > 0.01) {
    fail(`sound or picture went on while paused (${JSON.stringify(held)} then ${JSON.stringify(stillHeld)})`);
  }
  if (!/Paused/.test(status)) fail(`while paused the page says '${status}'`);
  await page.keyboard.press('Space');
  await page.waitForTimeout(500);
  const after = await offsetNow();
  console.log(`pause: picture - sound ${before.toFixed(3)} s before, ${after.toFixed(3)} s after a pause of 1.3 s`);
  if (Math.abs(after - before) > 0.05) fail(`the pause moved the picture against the sound by ${(after - before).toFixed(3)} s`);
  await page.keyboard.press('m');
  const muted = await page.evaluate(() => document.getElementById('status').textContent);
  await page.keyboard.press('m');
  if (!/Sound off/.test(muted)) fail(`muted, the page says '${muted}'`);
  await waitFor(page, ended, 240, 'end of the run');
  const end = await page.evaluate(() => ({
    how: window.invtroPage.ended, status: window.invtroPage.exitStatus,
    text: document.getElementById('screen').innerText,
    fade: window.invtroPage.fadeSeconds,
  }));
  // The last message taken is the second m's key-up: its code is the status.
  console.log(`end: '${end.text.replace(/\n+/g, ' / ')}', exit status ${end.status}, fade ${end.fade} s`);
  if (!/^The end\./.test(end.text) || end.how !== 'end') fail(`after keys the end says '${end.text}'`);
  if (end.status !== 0x4d) fail(`exit status ${end.status}, wanted 77 (the last key's code)`);
  if (!(end.fade >= 0.02 && end.fade <= 0.05)) fail(`the sound's end fades over ${end.fade} s`);
  await liveRegion(page, 0);
  compareSound(await recording(page), soundWhole ? 180.5 : 28.5);
}

async function escapeCase(page) {
  await waitFor(page, () => !document.getElementById('start').disabled, 20, 'start button');
  const focused = await page.evaluate(() => document.activeElement.id);
  if (focused !== 'start') fail(`the start button is not focused (${focused})`);
  await page.keyboard.press('Enter');
  await waitFor(page, playing, 60, 'start of the sound');
  await page.waitForTimeout(500);
  const full = () => page.evaluate(() => document.fullscreenElement === document.documentElement);
  await page.keyboard.press('f');
  await page.waitForTimeout(300);
  if (!await full()) fail('F did not go full screen');
  await page.keyboard.press('f');
  await page.waitForTimeout(300);
  if (await full()) fail('F again did not leave full screen');
  await page.click('#full');
  await page.waitForTimeout(300);
  if (!await full()) fail('the full-screen control did not go full screen');
  const box = async () => page.evaluate(() => {
    const r = document.getElementById('canvas').getBoundingClientRect();
    return [r.left, r.top, r.width, r.height].map(Math.round).join(',');
  });
  const during = await box();
  await page.keyboard.press('Escape');
  await waitFor(page, ended, 20, 'end after Esc');
  await endState(page, 27);
  const text = await page.evaluate(screenText);
  if (!/^Ended with Esc\./.test(text)) fail(`after Esc the page says '${text}'`);
  await page.waitForTimeout(300);
  if (await full()) fail('Esc left the page in full screen');
  const atEnd = await box();
  console.log(`canvas ${during} during the run, ${atEnd} at the end`);
  if (atEnd !== during) fail(`the end screen's canvas is ${atEnd}, during the run ${during}`);
}

async function choicesCase(browser, server) {
  const cases = [
    { locale: 'ca', query: '', lang: 'ca', pages: 'all', title: /invitació$/ },
    { locale: 'es-ES', query: '', lang: 'es', pages: 'all', title: /invitación$/ },
    { locale: 'fr-FR', query: '', lang: 'en', pages: 'all', title: /invitation$/ },
    { locale: 'ca', query: '?lang=en&pages=1', lang: 'en', pages: '1', title: /invitation$/ },
    { locale: 'en-GB', query: '?pages=1&lang=ca', lang: 'ca', pages: '1', title: /invitació$/ },
  ];
  for (const c of cases) {
    const page = await harness.openPage(browser, server.url + c.query, { locale: c.locale });
    await waitFor(page, () => !document.getElementById('start').disabled, 20, 'start button');
    const got = await page.evaluate(() => ({
      lang: document.documentElement.lang, title: document.title,
      checked: [...document.querySelectorAll('input:checked')].map((i) => `${i.name}=${i.value}`).join('&'),
      start: document.getElementById('start').textContent, keys: document.getElementById('keys').textContent,
    }));
    const want = `pages=${c.pages}&lang=${c.lang}`;
    const ok = got.lang === c.lang && got.checked === want && c.title.test(got.title);
    console.log(`${ok ? 'ok' : 'FAIL'} locale ${c.locale} ${c.query || '(no link)'}: lang ${got.lang}, ` +
                `${got.checked}, '${got.title}', '${got.start}', '${got.keys}'`);
    if (!ok) fail(`locale ${c.locale} ${c.query}: got ${JSON.stringify(got)}`);
    for (const trouble of page.troubles) fail(trouble);
    await page.context().close();
  }
  // A choice made on the start screen changes the page's words and its link.
  const page = await harness.openPage(browser, server.url, { locale: 'en-US' });
  await page.check('input[name=lang][value=es]');
  await page.check('input[name=pages][value="1"]');
  const got = await page.evaluate(() => ({
    lang: document.documentElement.lang, link: document.getElementById('link').getAttribute('href'),
    run: document.getElementById('run-1').textContent,
  }));
  if (got.lang !== 'es' || got.link !== '?lang=es&pages=1' || !/segundos/.test(got.run)) {
    fail(`after choosing Español and the intro: ${JSON.stringify(got)}`);
  }
  await page.context().close();
}

async function deadEndsCase(browser, server, siteDir) {
  const cases = [
    { name: 'opened from a file', url: 'file://' + path.resolve(siteDir, 'index.html'),
      line: /python3 -m http\.server/, failedRequests: true },
    { name: 'a blocked wasm', url: server.url + '?pages=1', line: /could not be loaded/,
      before: (p) => p.route('**/*.wasm', (r) => r.abort()), failedRequests: true },
    { name: 'no WebGL', url: server.url + '?autostart&pages=1', line: /no WebGL/, ended: 'webgl',
      before: (p) => p.addInitScript(() => {
        const get = HTMLCanvasElement.prototype.getContext;
        HTMLCanvasElement.prototype.getContext = function (kind, ...rest) {
          return /webgl/.test(kind) ? null : get.call(this, kind, ...rest);
        };
      }) },
    { name: 'no AudioContext', url: server.url + '?autostart&pages=1', silent: true,
      before: (p) => p.addInitScript(() => { delete window.AudioContext; delete window.webkitAudioContext; }) },
  ];
  // Firefox without a sound server keeps its audio context suspended
  // (firefox_test.sh gives it none and says so).
  if (harness.engine === 'firefox' && process.env.INVTRO_WEB_NO_SOUND_OUTPUT) {
    cases.push({ name: 'no sound output', url: server.url + '?pages=1', silent: true, click: true });
  }
  for (const c of cases) {
    const page = await harness.openPage(browser, c.url, { before: c.before });
    if (c.click) {
      await waitFor(page, () => !document.getElementById('start').disabled, 20, 'start button');
      await page.click('#start');
    } else if (/autostart/.test(c.url) && !c.silent) {
      await startIfAsked(page);
    }
    if (c.silent) {
      await waitFor(page, () => (window.invtroPage.swaps || 0) > 30, 30, 'frames without sound');
      const first = await page.evaluate(() => window.invtroPage.swaps);
      await page.waitForTimeout(1000);
      const got = await page.evaluate(() => ({
        swaps: window.invtroPage.swaps, status: document.getElementById('status').textContent,
      }));
      console.log(`${c.name}: ${got.swaps - first} frames in a second, '${got.status}'`);
      if (got.swaps - first < 10) fail(`${c.name}: the picture does not run (${got.swaps - first} frames)`);
      if (!/No sound/.test(got.status)) fail(`${c.name}: the page says '${got.status}'`);
      await page.keyboard.press('Escape');
      await waitFor(page, ended, 20, 'end after Esc');
    } else {
      await waitFor(page, (re) => new RegExp(re).test(document.getElementById('message').innerText),
                    30, `the line for ${c.name}`, c.line.source);
      const got = await page.evaluate(() => ({
        text: document.getElementById('message').innerText, ended: window.invtroPage.ended,
      }));
      console.log(`${c.name}: '${got.text}'`);
      if (c.ended && got.ended !== c.ended) fail(`${c.name}: the run ended as '${got.ended}'`);
    }
    for (const trouble of page.troubles) {
      if (c.failedRequests && /^(request failed|console error)/.test(trouble)) continue;
      fail(`${c.name}: ${trouble}`);
    }
    await page.context().close();
  }
}

async function captureCase(browser, server) {
  const many = Array.from({ length: 10000 }, (_, i) => i).join(',');
  const cases = [
    { query: '?autostart&pages=1&capture=junk,-5,Infinity,1e308,2.5,,0x10,1999,2000,0', kept: [0, 1999] },
    { query: `?autostart&pages=all&capture=${many}`, kept: Array.from({ length: 64 }, (_, i) => i) },
    { query: '?autostart&pages=1&capture=-1,NaN', kept: [] },
  ];
  for (const c of cases) {
    const page = await harness.openPage(browser, server.url + c.query);
    await waitFor(page, ended, 60, 'end of the capture run');
    const got = await page.evaluate(() => ({
      ticks: window.invtroPage.capture.ticks, pictures: (window.invtroPage.capture.pictures || []).length,
      how: window.invtroPage.ended,
    }));
    const warned = page.warnings.filter((w) => /^capture:/.test(w));
    console.log(`capture ${c.query.slice(0, 60)}: kept ${got.ticks.length} ticks, ${got.pictures} pictures, ` +
                `ended '${got.how}'; ${warned[0]}`);
    if (JSON.stringify(got.ticks) !== JSON.stringify(c.kept)) fail(`capture kept ${JSON.stringify(got.ticks)}`);
    if (got.pictures !== c.kept.length || got.how !== 'end') fail(`capture: ${JSON.stringify(got)}`);
    if (warned.length !== 1) fail(`capture: ${warned.length} console messages about the ticks`);
    for (const trouble of page.troubles) fail(trouble);
    await page.context().close();
  }
}

// Firefox may take longer than the page waits for its sound to start, or
// have no sound output: the autostarted page then shows the start screen.
async function startIfAsked(page) {
  if (harness.engine !== 'firefox') return;
  await waitFor(page, () => {
    const p = window.invtroPage;
    return p.state !== 'waiting' || (!p.starting && !document.getElementById('start').disabled);
  }, 30, 'the start or the start screen');
  if (await page.evaluate(() => window.invtroPage.state === 'waiting')) await page.click('#start');
}

async function main() {
  const why = harness.missing();
  if (why) {
    console.log(`SKIP: ${why}`);
    process.exit(77);
  }
  fs.mkdirSync(workDir, { recursive: true });
  const server = await harness.serve(siteDir);
  const browser = await harness.launch();
  try {
    if (mode === 'choices') return await choicesCase(browser, server);
    if (mode === 'deadends') return await deadEndsCase(browser, server, siteDir);
    if (mode === 'capture') return await captureCase(browser, server);
    const query = {
      picture: `?autostart&capture=${process.env.INVTRO_WEB_TICKS || '0,1000'}&` +
               (process.env.INVTRO_WEB_CHOICE || 'pages=1'),
      sound: `?autostart&record&lang=en&${soundChoice}`, escape: '?pages=1', stall: '?autostart&record&pages=1',
    }[mode];
    if (query === undefined) throw new Error(`unknown mode ${mode}`);
    const page = await harness.openPage(browser, server.url + query);
    if (query.includes('autostart')) await startIfAsked(page);
    const elsewhere = [];
    page.on('request', (r) => { if (!r.url().startsWith(server.url)) elsewhere.push(r.url()); });
    if (mode === 'picture') {
      await picture(page);
      await waitFor(page, ended, 60, 'end of the run after the last picture');
    }
    if (mode === 'sound') await soundCase(page);
    if (mode === 'stall') {
      await stallCase(page);
      await waitFor(page, ended, 120, 'end of the run');
      await endState(page, 0);
      // The picture runs on the sound's clock: its 2000 ticks (28.57 s) end with
      // that much sound played, and a little more queued.
      compareSound(await recording(page), 28.5);
    }
    if (mode === 'escape') await escapeCase(page);
    for (const trouble of page.troubles) fail(trouble);
    for (const url of elsewhere) fail(`request to another host: ${url}`);
  } finally {
    await browser.close();
    await server.close();
  }
}

main().catch((error) => {
  console.log(`FAIL ${mode}: ${error.message}`);
  process.exit(1);
});
