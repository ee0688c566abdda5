// The browser's side of the web backend: the clock that pauses with the
// sound, the GL context, the wave-out device on Web Audio, the wait for the
// next animation frame, and the hooks the page and its tests read
// (Module.invtro: the choice it hands over, pause and mute, the text lines,
// the end). Linked with --js-library.
mergeInto(LibraryManager.library, {
  // Play time, which the tick clock counts. While the sound plays it is the
  // sound's own clock (the position Web Audio has reached), so that the
  // picture follows the music even when the audio clock runs slow or stops:
  // a suspended sound (a hidden page) or one whose queue ran out (a long
  // stall) holds the picture too, and both go on together. Before the sound
  // starts, after it stops and in a silent build it is the page's clock less
  // the time the page was hidden. A capture run's clock is set by the
  // capture instead.
  $invtro__deps: ['$Browser', '$invtroAudio'],
  $invtro: {
    heldMs: 0,
    holdStart: 0,
    hidden: false,   // the clock is held (the page hidden or paused)
    holds: {},       // why: hidden, paused
    holdTurn: 0,
    frameRing: 4096, // the frame times kept: the last few thousand
    soundStartMs: -1,  // play time at the sound's first frame; -1: not following it
    captureMs: -1,
    wallMs: function() {
      var now = performance.now();
      return now - invtro.heldMs - (invtro.hidden ? now - invtro.holdStart : 0);
    },
    nowMs: function() {
      if (invtro.captureMs < 0 && invtro.page().capture) invtro.captureMs = 0;
      if (invtro.captureMs >= 0) return invtro.captureMs;
      if (invtro.soundStartMs >= 0) return invtro.soundStartMs + invtroAudio.seconds() * 1000;
      return invtro.wallMs();
    },
    hold: function(on) {
      if (on === invtro.hidden) return;
      var now = performance.now();
      if (on) invtro.holdStart = now; else invtro.heldMs += now - invtro.holdStart;
      invtro.hidden = on;
    },
    // From the sound's clock (at its start) or back to the page's (at its
    // stop), without a jump.
    followSound: function(on) {
      var at = invtro.nowMs();
      if (on) {
        invtro.soundStartMs = at;
        return;
      }
      invtro.soundStartMs = -1;
      var now = performance.now();
      invtro.heldMs = now - at - (invtro.hidden ? now - invtro.holdStart : 0);
    },
    page: function() { return Module['invtro'] || (Module['invtro'] = {}); },
    // One hold (reason: 'hidden' or 'paused') on or off. While any is on,
    // the sound is suspended (which holds the picture's clock with it) and
    // the page's clock held; both go on when none is. A later change
    // overrides an earlier one still settling.
    setHold: function(reason, on) {
      invtro.holds[reason] = on;
      var held = false;
      for (var k in invtro.holds) held = held || invtro.holds[k];
      var ctx = invtroAudio.ctx;
      var turn = ++invtro.holdTurn;
      var settle = function() {
        if (turn === invtro.holdTurn) invtro.hold(held);
      };
      if (!ctx || !invtroAudio.started || ctx.state === 'closed') {
        settle();
        return;
      }
      (held ? ctx.suspend() : ctx.resume()).then(settle, settle);
    },
    // Keeps the last frameRing entries of a list of frame times.
    keep: function(page, name, value) {
      var list = page[name] || (page[name] = []);
      list.push(value);
      if (list.length > invtro.frameRing + 1024) list.splice(0, list.length - invtro.frameRing);
    },
  },

  invtro_clock_ms__deps: ['$invtro', '$invtroAudio'],
  invtro_clock_ms: function() {
    var page = invtro.page();
    if (!page.pause) {
      page.pause = function(on) { invtro.setHold('paused', !!on); };
      page.mute = function(on) { invtroAudio.mute(!!on); };
    }
    return invtro.nowMs();
  },

  // The page hides: the sound is suspended (which holds the picture's
  // clock with it) and the page's clock held; both go on when it shows. A
  // later change of visibility overrides an earlier one still settling.
  invtro_set_hidden__deps: ['$invtro'],
  invtro_set_hidden: function(hidden) { invtro.setHold('hidden', hidden !== 0); },

  // emscripten's own context creation, so that the GL emulation sets itself
  // up on the new context. 32-bit colour without alpha, a depth buffer.
  invtro_create_context__deps: ['$invtro'],
  invtro_create_context: function() {
    var ctx = Browser.createContext(Module['canvas'], true, true, {
      alpha: false, depth: true, stencil: false, antialias: false,
      preserveDrawingBuffer: false, majorVersion: 1,
    });
    return ctx ? 1 : 0;
  },

  invtro_show_picture__deps: ['$invtro'],
  invtro_show_picture: function(fullScreen, cursor) {
    var canvas = Module['canvas'];
    if (fullScreen >= 0) canvas.classList.toggle('full-screen', fullScreen !== 0);
    canvas.style.cursor = cursor ? '' : 'none';
  },

  // After each buffer swap: the frame times, and a capture's picture.
  invtro_swapped__deps: ['$invtro'],
  invtro_swapped: function() {
    var page = invtro.page();
    var now = performance.now();
    page.swaps = (page.swaps || 0) + 1;
    if (page.frameStart !== undefined) invtro.keep(page, 'workMs', now - page.frameStart);
    if (page.lastSwap !== undefined) invtro.keep(page, 'intervalMs', now - page.lastSwap);
    page.lastSwap = now;
    // A capture (page.capture = {ticks: [...]}, ascending) holds the clock
    // at each tick it wants in turn and keeps the picture drawn there. The
    // first two swaps are the context's black ones; the run's first frame
    // is always tick 0. After the last one the clock goes to the run's end
    // (capture.endTick), and the run ends.
    var capture = page.capture;
    if (capture && page.swaps > 2) {
      if (capture.shown === undefined) capture.shown = 0;
      capture.pictures = capture.pictures || [];
      if (capture.pictures.length < capture.ticks.length &&
          capture.ticks[capture.pictures.length] === capture.shown) {
        var gl = Module.ctx;
        var pixels = new Uint8Array(640 * 480 * 4);
        gl.readPixels(0, 0, 640, 480, gl.RGBA, gl.UNSIGNED_BYTE, pixels);
        capture.pictures.push(pixels);
      }
      if (capture.pictures.length < capture.ticks.length) {
        // Half a tick past the tick's start, in counts of a microsecond
        // (14285 a tick).
        capture.shown = capture.ticks[capture.pictures.length];
        invtro.captureMs = (capture.shown * 14285 + 7142) / 1000;
      } else {
        invtro.captureMs = (capture.endTick * 14285 + 7142) / 1000;
      }
    }
  },

  // Gives the browser its turn: resolves at the next animation frame (1),
  // or after a few milliseconds (0), so that the caller can run the
  // streaming thread's pass in between.
  invtro_wait_frame__deps: ['$invtro'],
  invtro_wait_frame__sig: 'i',
  invtro_wait_frame: function() {
    return Asyncify.handleSleep(function(wakeUp) {
      var timer = 0;
      var frame = requestAnimationFrame(function() {
        clearTimeout(timer);
        invtro.page().frameStart = performance.now();
        wakeUp(1);
      });
      timer = setTimeout(function() { cancelAnimationFrame(frame); wakeUp(0); }, 4);
    });
  },

  // The wave-out device. The looping buffer is played by queueing pieces of
  // it on Web Audio's clock a little ahead of time, so a short stall of
  // the page does not interrupt the sound; the position follows that clock.
  $invtroAudio__deps: ['$invtro'],
  $invtroAudio: {
    ctx: null,
    rate: 0,
    pcm: 0,
    ringFrames: 0,
    started: false,
    start: 0,        // the context time of the buffer's first frame
    queued: 0,       // frames handed to Web Audio since the write
    answered: 0,     // frames the last position query answered
    heard: 0,        // seconds of sound played, as last seen
    sources: [],
    out: null,       // the gain all pieces go through: mute, and the fade at the stop
    muted: false,
    fadeSeconds: 0.03,
    pieceFrames: 1024,
    leadSeconds: 0.25,
    // Seconds played since the buffer's first frame: the audio clock, taken
    // between its steps from the output time stamp, never going back and
    // never beyond the sound queued.
    seconds: function() {
      var a = invtroAudio;
      var ctx = a.ctx;
      var time = ctx.currentTime;
      if (ctx.state === 'running' && ctx.getOutputTimestamp) {
        var stamp = ctx.getOutputTimestamp();
        if (stamp.contextTime > 0 && stamp.performanceTime > 0) {
          var since = (performance.now() - stamp.performanceTime) / 1000;
          time = stamp.contextTime + Math.max(0, Math.min(since, 0.1));
        }
      }
      var seconds = Math.min(Math.max(0, time - a.start), a.queued / a.rate);
      if (seconds > a.heard) a.heard = seconds;
      return a.heard;
    },
    played: function() { return Math.floor(invtroAudio.seconds() * invtroAudio.rate); },
    queuePiece: function() {
      var a = invtroAudio;
      var n = a.pieceFrames;
      var buffer = a.ctx.createBuffer(2, n, a.rate);
      var left = buffer.getChannelData(0);
      var right = buffer.getChannelData(1);
      var at = a.queued % a.ringFrames;
      var base = a.pcm >> 1;
      var record = invtro.page().recording;
      var copy = record ? new Int16Array(2 * n) : null;
      for (var i = 0; i < n; ++i) {
        var l = HEAP16[base + 2 * at];
        var r = HEAP16[base + 2 * at + 1];
        left[i] = l / 32768;
        right[i] = r / 32768;
        if (copy) { copy[2 * i] = l; copy[2 * i + 1] = r; }
        if (++at === a.ringFrames) at = 0;
      }
      if (copy) record.push(copy);
      var source = a.ctx.createBufferSource();
      source.buffer = buffer;
      source.connect(a.output());
      source.onended = function() {
        var k = a.sources.indexOf(source);
        if (k >= 0) a.sources.splice(k, 1);
      };
      source.start(a.start + a.queued / a.rate);
      a.sources.push(source);
      a.queued += n;
    },
    output: function() {
      var a = invtroAudio;
      if (!a.out) {
        a.out = a.ctx.createGain();
        a.out.gain.value = a.muted ? 0 : 1;
        a.out.connect(a.ctx.destination);
      }
      return a.out;
    },
    // Mute: the gain goes to 0 (or back to 1) within a few milliseconds,
    // without a click; the sound plays on.
    mute: function(on) {
      var a = invtroAudio;
      a.muted = on;
      if (!a.out) return;
      a.out.gain.cancelScheduledValues(a.ctx.currentTime);
      a.out.gain.setTargetAtTime(on ? 0 : 1, a.ctx.currentTime, 0.005);
    },
    // Keeps the queue about leadSeconds ahead. When the queued sound ran
    // out before the page got its turn again, the device waited: its clock
    // is moved on by the wait, so that the sound (and with it the picture)
    // goes on from where it stopped.
    pump: function() {
      var a = invtroAudio;
      if (!a.started || a.ctx.state !== 'running') return;
      var now = a.ctx.currentTime;
      var end = a.start + a.queued / a.rate;
      if (end < now + 0.01) {
        a.start += now + 0.05 - end;
        var page = invtro.page();
        page.waits = (page.waits || 0) + 1;
      }
      while (a.start + a.queued / a.rate < now + a.leadSeconds) a.queuePiece();
    },
  },

  invtro_audio_open__deps: ['$invtroAudio', '$invtro'],
  invtro_audio_open: function(rate) {
    var a = invtroAudio;
    try {
      var ctx = Module['audioContext'];
      if (!ctx || ctx.state === 'closed') {
        var AudioContextClass = window.AudioContext || window.webkitAudioContext;
        ctx = new AudioContextClass({sampleRate: rate});
      }
      if (ctx.sampleRate !== rate) {
        invtro.page().audioTrouble = 'no sound at ' + rate + ' Hz';
        return 0;
      }
      a.ctx = ctx;
      a.rate = rate;
      return 1;
    } catch (e) {
      invtro.page().audioTrouble = String(e);
      return 0;
    }
  },

  invtro_audio_start__deps: ['$invtroAudio', '$invtro'],
  invtro_audio_start: function(pcm, bytes) {
    var a = invtroAudio;
    a.pcm = pcm;
    a.ringFrames = bytes >>> 2;
    a.queued = 0;
    a.answered = 0;
    a.heard = 0;
    a.started = a.ringFrames > 0;
    if (!a.started) return;
    // A page hidden before the sound starts keeps it suspended until it shows.
    if (invtro.hidden) a.ctx.suspend();
    else if (a.ctx.state === 'suspended') a.ctx.resume();
    a.start = a.ctx.currentTime + 0.05;
    // Both clocks at one moment, in seconds: they differ by the same amount
    // all through a run that pauses and goes on in step.
    invtro.page().clocks = function() {
      return { play: invtro.nowMs() / 1000, sound: a.started ? a.seconds() : -1 };
    };
    a.pump();
    invtro.followSound(true);
  },

  // Bytes played since the write. The answer moves on by at most 30 ms
  // (1323 frames, under two of the ring's 20 ms blocks) from the last one:
  // after a stall the streaming thread then sees the device walk through
  // the blocks it missed instead of jumping across the end of the ring,
  // which would make it skip a turn of refills. It catches up within a few
  // passes.
  invtro_audio_position__deps: ['$invtroAudio'],
  invtro_audio_position: function() {
    var a = invtroAudio;
    if (!a.started) return 0;
    a.pump();
    var frames = Math.min(a.played(), a.answered + Math.floor(a.rate * 0.03));
    if (frames > a.answered) a.answered = frames;
    invtro.page().framesPlayed = a.answered;
    return (a.answered * 4) >>> 0;
  },

  invtro_audio_stop__deps: ['$invtroAudio', '$invtro'],
  // The sound ends with a fade of fadeSeconds rather than a click: the
  // pieces queued stop when it is over, and the context is closed after.
  invtro_audio_stop: function() {
    var a = invtroAudio;
    if (a.started) invtro.followSound(false);
    a.started = false;
    var at = 0;
    if (a.ctx && a.out && a.ctx.state === 'running') {
      var now = a.ctx.currentTime;
      at = now + a.fadeSeconds;
      a.out.gain.cancelScheduledValues(now);
      a.out.gain.setValueAtTime(a.out.gain.value, now);
      a.out.gain.linearRampToValueAtTime(0, at);
      invtro.page().fadeSeconds = a.fadeSeconds;
    }
    a.sources.forEach(function(source) { try { source.stop(at); } catch (e) {} });
    a.sources = [];
  },

  invtro_audio_close__deps: ['$invtroAudio'],
  invtro_audio_close: function() {
    var a = invtroAudio;
    var ctx = a.ctx;
    if (ctx && ctx.state !== 'closed') {
      setTimeout(function() { if (ctx.state !== 'closed') ctx.close(); }, 1000 * a.fadeSeconds + 50);
    }
    a.ctx = null;
    a.out = null;
  },

  // The page's choice (Module.invtro.choice): 0 the language, 1 the whole
  // invitation (1) or page 1 (0), 2 whether sound can play (1) or not (0).
  invtro_choice__deps: ['$invtro'],
  invtro_choice: function(which) {
    var choice = invtro.page().choice || {};
    if (which === 0) return choice.language | 0;
    if (which === 1) return choice.allPages ? 1 : 0;
    return choice.sound === 0 ? 0 : 1;
  },

  // A text line as it first shows on the picture (Latin-1).
  invtro_text_line__deps: ['$invtro'],
  invtro_text_line: function(text) {
    var line = '';
    for (var at = text; HEAPU8[at] !== 0; ++at) line += String.fromCharCode(HEAPU8[at]);
    var page = invtro.page();
    if (page.onLine) page.onLine(line);
  },

  // how: 0 the run's natural end, 1 Esc, 2 no WebGL.
  invtro_ended__deps: ['$invtro'],
  invtro_ended: function(status, how) {
    var page = invtro.page();
    if (page.onEnd) page.onEnd(status, ['end', 'escape', 'webgl'][how] || 'end');
  },
});
