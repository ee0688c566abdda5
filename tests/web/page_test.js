// The page in headless Chromium (label web). Usage:
//   node page_test.js MODE SITE_DIR WORK_DIR [XMRENDER_WAV]
// MODE picture: keeps the pictures of the ticks in INVTRO_WEB_TICKS (for
//   compare_pictures.py) in WORK_DIR/tick-NNNN.rgba.
// MODE sound: one whole autostarted run; the sound handed to Web Audio
//   equals XMRENDER_WAV (xmrender --embedded) for the length played, the
//   run reaches its natural end (status 0) and shows how to play again.
// MODE escape: the page waits for a click, then plays; Esc ends the run
//   (status 27) and the page shows how to play again.
// MODE stall: stalls of the page's thread at ring wraps (100 ms three
//   times, then 1 s), a hidden page and a background tab
//   neither replay old sound nor skip any: the sound equals XMRENDER_WAV,
//   and the picture's clock and the sound's stay in step.
// Every mode: no page error, console error or failed request, and no
// request to any other host. Exit 77 (skip) when Chromium or playwright-core
// is missing.
'use strict';
const fs = require('fs');
const path = require('path');
const harness = require('../../tools/web/harness.js');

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
    text: document.getElementById('message').textContent,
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
    const query = {
      picture: `?autostart&capture=${process.env.INVTRO_WEB_TICKS || '0,1000'}`,
      sound: '?autostart&record', escape: '', stall: '?autostart&record',
    }[mode];
    if (query === undefined) throw new Error(`unknown mode ${mode}`);
    const page = await harness.openPage(browser, server.url + query);
    const elsewhere = [];
    page.on('request', (r) => { if (!r.url().startsWith(server.url)) elsewhere.push(r.url()); });
    if (mode === 'picture') await picture(page);
    if (mode === 'sound' || mode === 'stall') {
      if (mode === 'stall') await stallCase(page);
      await waitFor(page, ended, 120, 'end of the run');
      await endState(page, 0);
      // The picture runs on the sound's clock: its 2000 ticks (28.57 s) end with
      // that much sound played, and a little more queued.
      compareSound(await recording(page), 28.5);
    }
    if (mode === 'escape') {
      await waitFor(page, () => /Click to start/.test(document.body.textContent), 20, 'start screen');
      await page.mouse.click(400, 300);
      await waitFor(page, playing, 60, 'start of the sound');
      await page.waitForTimeout(1500);
      await page.keyboard.press('Escape');
      await waitFor(page, ended, 20, 'end after Esc');
      await endState(page, 27);
    }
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
