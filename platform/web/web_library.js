// The browser's side of the web backend: the clock that pauses with the
// sound, the GL context, the wave-out device on Web Audio, the wait for the
// next animation frame, and the hooks the page and its tests read
// (Module.invtro). Linked with --js-library.
mergeInto(LibraryManager.library, {
  // Play time: the page's clock less the time the run was held (a hidden
  // page, a sound device not running, a stall that outran the queued sound),
  // so that picture and sound stop and go on together. A capture run's
  // clock is set by the capture instead.
  $invtro__deps: ['$Browser'],
  $invtro: {
    heldMs: 0,
    holdStart: 0,
    holds: 0,
    visibilityTurn: 0,
    captureMs: -1,
    nowMs: function() {
      if (invtro.captureMs < 0 && invtro.page().capture) invtro.captureMs = 0;
      if (invtro.captureMs >= 0) return invtro.captureMs;
      var now = performance.now();
      return now - invtro.heldMs - (invtro.holds !== 0 ? now - invtro.holdStart : 0);
    },
    hold: function(reason, on) {
      var before = invtro.holds;
      invtro.holds = on ? (before | reason) : (before & ~reason);
      var now = performance.now();
      if (before === 0 && invtro.holds !== 0) invtro.holdStart = now;
      if (before !== 0 && invtro.holds === 0) invtro.heldMs += now - invtro.holdStart;
    },
    lose: function(ms) { invtro.heldMs += ms; },
    page: function() { return Module['invtro'] || (Module['invtro'] = {}); },
  },

  // Reasons to hold the clock.
  $invtroHidden: 1,
  $invtroAudioStopped: 2,

  invtro_clock_ms__deps: ['$invtro'],
  invtro_clock_ms: function() { return invtro.nowMs(); },

  // The page hides: the sound is suspended, and the clock held from the
  // moment it is; when the page shows again the clock goes on from the
  // moment the sound does. A later change of visibility overrides the
  // settling of an earlier one.
  invtro_set_hidden__deps: ['$invtro', '$invtroHidden', '$invtroAudio'],
  invtro_set_hidden: function(hidden) {
    var ctx = invtroAudio.ctx;
    var turn = ++invtro.visibilityTurn;
    var settle = function() {
      if (turn === invtro.visibilityTurn) invtro.hold(invtroHidden, hidden !== 0);
    };
    if (!ctx || !invtroAudio.started || ctx.state === 'closed') {
      settle();
      return;
    }
    (hidden ? ctx.suspend() : ctx.resume()).then(settle, settle);
  },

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
    canvas.classList.toggle('full-screen', fullScreen !== 0);
    canvas.style.cursor = cursor ? '' : 'none';
  },

  // After each buffer swap: the frame times, and a capture's picture.
  invtro_swapped__deps: ['$invtro'],
  invtro_swapped: function() {
    var page = invtro.page();
    var now = performance.now();
    page.swaps = (page.swaps || 0) + 1;
    if (page.frameStart !== undefined) {
      (page.workMs || (page.workMs = [])).push(now - page.frameStart);
    }
    if (page.lastSwap !== undefined) {
      (page.intervalMs || (page.intervalMs = [])).push(now - page.lastSwap);
    }
    page.lastSwap = now;
    // A capture (page.capture = {ticks: [...]}, ascending) holds the clock
    // at each tick it wants in turn and keeps the picture drawn there. The
    // first two swaps are the context's black ones; the run's first frame
    // is always tick 0.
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
  $invtroAudio__deps: ['$invtro', '$invtroAudioStopped'],
  $invtroAudio: {
    ctx: null,
    rate: 0,
    pcm: 0,
    ringFrames: 0,
    started: false,
    start: 0,        // the context time of the buffer's first frame
    queued: 0,       // frames handed to Web Audio since the write
    answered: 0,     // frames the last position query answered
    sources: [],
    pieceFrames: 1024,
    leadSeconds: 0.25,
    played: function() {
      var a = invtroAudio;
      var frames = Math.floor((a.ctx.currentTime - a.start) * a.rate);
      return Math.max(0, Math.min(frames, a.queued));
    },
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
      source.connect(a.ctx.destination);
      source.onended = function() {
        var k = a.sources.indexOf(source);
        if (k >= 0) a.sources.splice(k, 1);
      };
      source.start(a.start + a.queued / a.rate);
      a.sources.push(source);
      a.queued += n;
    },
    // Keeps the queue about leadSeconds ahead. When the queued sound ran
    // out before the page got its turn again, the device waited: its
    // clock and the play time are moved on by the wait, so that sound and
    // picture go on from where the sound stopped.
    pump: function() {
      var a = invtroAudio;
      if (!a.started) return;
      var running = a.ctx.state === 'running';
      invtro.hold(invtroAudioStopped, !running);
      if (!running) return;
      var now = a.ctx.currentTime;
      var end = a.start + a.queued / a.rate;
      if (end < now + 0.01) {
        var wait = now + 0.05 - end;
        a.start += wait;
        invtro.lose(wait * 1000);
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

  invtro_audio_start__deps: ['$invtroAudio', '$invtro', '$invtroHidden'],
  invtro_audio_start: function(pcm, bytes) {
    var a = invtroAudio;
    a.pcm = pcm;
    a.ringFrames = bytes >>> 2;
    a.queued = 0;
    a.answered = 0;
    a.started = a.ringFrames > 0;
    if (!a.started) return;
    // A page hidden before the sound starts keeps it suspended until it shows.
    if (invtro.holds & invtroHidden) a.ctx.suspend();
    else if (a.ctx.state === 'suspended') a.ctx.resume();
    a.start = a.ctx.currentTime + 0.05;
    // Both clocks at one moment, in seconds: they differ by the same amount
    // all through a run that pauses and goes on in step.
    invtro.page().clocks = function() {
      return { play: invtro.nowMs() / 1000, sound: a.started ? a.played() / a.rate : -1 };
    };
    a.pump();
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

  invtro_audio_stop__deps: ['$invtroAudio', '$invtro', '$invtroAudioStopped'],
  invtro_audio_stop: function() {
    var a = invtroAudio;
    a.started = false;
    a.sources.forEach(function(source) { try { source.stop(); } catch (e) {} });
    a.sources = [];
    invtro.hold(invtroAudioStopped, false);
  },

  invtro_audio_close__deps: ['$invtroAudio'],
  invtro_audio_close: function() {
    var a = invtroAudio;
    if (a.ctx && a.ctx.state !== 'closed') a.ctx.close();
    a.ctx = null;
  },

  invtro_ended__deps: ['$invtro'],
  invtro_ended: function(status) {
    var page = invtro.page();
    if (page.onEnd) page.onEnd(status);
  },
});
