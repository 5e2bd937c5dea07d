// The page's side of the game, run before the game's own loader (emcc --pre-js).
//
// - The data folder /data is Emscripten's IndexedDB file system: read in before the game starts,
//   written back after every change of the save store (coalesced) and when the page goes away.
// - The tabs of the game share one writer of the save store: the tab holding the Web Lock writes the
//   folder; the others send it their changes over a BroadcastChannel and hear its values after each
//   of its saves (src/engine/tab_store.h). When the writer goes, the next tab in the lock's queue
//   reads the folder again and writes from then on. Without both APIs every tab writes, as before.
// - After an ending the page asks the browser to keep its storage (navigator.storage.persist()).
// - Sound: browsers start Web Audio only after a gesture, so the first tap or key resumes it.
// - window.hoshifuru: run(line) carries out one driver command and gives a promise of its output
//   lines (rejected with .code and the message as headless exits); ready, firstFrameMs, saved(),
//   layout() and toClient(x, y) (a driver frame pixel as page CSS pixels, for real touch events).

var Module = typeof Module !== 'undefined' ? Module : {};

(function () {
  var canvas = document.getElementById('canvas');
  Module.canvas = canvas;
  Module.arguments = [];
  Module.print = function (text) { console.log(text); };
  Module.printErr = function (text) { console.warn(text); };

  var markReady;
  var ready = new Promise(function (resolve) { markReady = resolve; });
  Module.hoshiReady = function () { tabs.ready(); markReady(); };

  // The game's work between frames, in short tasks one after another while no frame needs the time
  // (a timer's would wait a few milliseconds each).
  var soon = new MessageChannel();
  var soonAsked = false;
  soon.port1.onmessage = function () {
    soonAsked = false;
    Module._hoshi_make_ahead();
  };
  Module.hoshiSoon = function () {
    if (soonAsked) return;
    soonAsked = true;
    soon.port2.postMessage(0);
  };

  Module.hoshiFirstFrame = function () {
    window.hoshifuru.firstFrameMs = performance.now();
    retirePoster();
    titleShown = true;
    if (soundsWanted) makeLaterSounds(registerWorker);
    document.dispatchEvent(new Event('hoshifuru-first-frame'));
  };

  // The clips after the title's are made in a worker from their recipes (sound-worker.js) from the
  // player's first tap on the shown title, or from leaving it: in the fade to the town, so that what
  // comes before the first tap is what the title needs. The game plays each as soon as it is here.
  // The service worker is registered after them (it keeps what the page fetched). A browser without
  // workers plays on without them.
  var titleShown = false;
  var soundsWanted = false;
  Module.hoshiWantSounds = function () {
    soundsWanted = true;
    if (titleShown) makeLaterSounds(registerWorker);
  };
  function makeLaterSounds(then) {
    if (makeLaterSounds.started) return;
    makeLaterSounds.started = true;
    var done = function () {
      if (then) then();
      then = null;
    };
    if (!window.Worker) return done();
    var worker = new Worker(Module.locateFile('sound-worker.js'));
    worker.onmessage = function (e) {
      if (e.data.done) {
        worker.terminate();
        return done();
      }
      FS.writeFile('/sounds/' + e.data.name + '.wav', e.data.wav);
    };
    worker.onerror = function (e) {
      console.error('hoshifuru: the sounds could not be made: ' + e.message);
      done();
    };
  }

  // The worker keeps this build for offline starts, from what the page has fetched already (so it
  // is registered once the page has all of it). A page that loaded while its worker was starting
  // is left without one: it asks to be taken.
  function registerWorker() {
    if (!('serviceWorker' in navigator)) return;
    navigator.serviceWorker.register('sw.js');
    navigator.serviceWorker.ready.then(function (r) {
      if (!navigator.serviceWorker.controller && r.active) r.active.postMessage('claim');
    });
  }

  // The page's poster (index.html) stays over the canvas through the title's fade-in from black, the
  // game's first second of frames (which may pass before the canvas shows them, while the title's
  // pictures are made), and until the canvas shows the game's frames as they come; then it fades
  // out in a fifth of a second: the picture under it is the same, so only the buttons appear.
  // Counted in game frames, it goes at once on the test clock's waits.
  var TITLE_FADE_FRAMES = 60;
  var POSTER_FADE_FRAMES = 12;
  var posterWatched = false;
  var posterFrom = null;
  function retirePoster() {
    posterWatched = true;
    (function step() { if (updatePoster()) requestAnimationFrame(step); })();
  }
  // Whether the poster is still there.
  function updatePoster() {
    var poster = document.getElementById('poster');
    if (!poster || !posterWatched) return !!poster;
    if (posterFrom === null) {
      var since = Module._hoshi_shown_since();
      if (since < 0 || Module._hoshi_frame_index() < TITLE_FADE_FRAMES) return true;
      posterFrom = Math.max(TITLE_FADE_FRAMES, since);
    }
    var t = (Module._hoshi_frame_index() - posterFrom) / POSTER_FADE_FRAMES;
    if (t >= 1) {
      poster.remove();
      return false;
    }
    poster.style.opacity = String(Math.min(1, 1 - t));
    return true;
  }

  // The tabs' one writer.
  var LOCK = 'hoshifuru-save';
  var shared = !!(navigator.locks && window.BroadcastChannel);
  var channel = shared ? new BroadcastChannel(LOCK) : null;
  var tabs = { writer: !shared, started: false, early: [] };
  Module.hoshiStore = tabs;
  var forever = new Promise(function () {});

  // Saving the data folder: one write at a time, and one more if anything changed meanwhile; only
  // the writer saves, and tells the other tabs what it holds once saved.
  var saving = null;
  var saveAgain = false;
  var idle = [];
  function tellValues() {
    if (channel && tabs.started) channel.postMessage({ type: 'values', body: Module.ccall('hoshi_store_values', 'string', [], []) });
  }
  Module.hoshiSaveData = function () {
    if (!tabs.writer) return;
    if (saving) { saveAgain = true; return; }
    saving = true;
    FS.syncfs(false, function (err) {
      if (err) console.error('hoshifuru: could not save the data folder: ' + err);
      saving = null;
      if (saveAgain) { saveAgain = false; Module.hoshiSaveData(); return; }
      tellValues();
      idle.splice(0).forEach(function (resolve) { resolve(); });
    });
  };
  function saved() {
    if (!saving) return Promise.resolve();
    return new Promise(function (resolve) { idle.push(resolve); });
  }

  tabs.send = function (body) { channel.postMessage({ type: 'changes', body: body }); };
  function hear(message) {
    if (!tabs.started) { tabs.early.push(message); return; }
    if (message.type === 'hello') { if (tabs.writer) tellValues(); return; }
    var mine = message.type === (tabs.writer ? 'changes' : 'values');
    if (mine) Module.ccall('hoshi_store_receive', null, ['string'], [message.body]);
  }
  if (channel) channel.onmessage = function (e) { hear(e.data); };

  // A tab that waited for the lock writes from now on: it reads the folder as the last writer left it.
  function takeOver() {
    FS.syncfs(true, function (err) {
      if (err) console.error('hoshifuru: could not read the saved data: ' + err);
      tabs.writer = true;
      Module.ccall('hoshi_store_become_writer', null, [], []);
      console.log('hoshifuru: this tab now writes the saves');
    });
    return forever;
  }
  tabs.ready = function () {
    tabs.started = true;
    tabs.early.splice(0).forEach(hear);
    if (!tabs.writer) {
      channel.postMessage({ type: 'hello' });
      navigator.locks.request(LOCK, takeOver);
    }
  };

  Module.preRun = (Module.preRun || []).concat([function () {
    FS.mkdir('/data');
    FS.mount(IDBFS, {}, '/data');
    addRunDependency('hoshifuru-data');
    var read = function () {
      FS.syncfs(true, function (err) {
        if (err) console.error('hoshifuru: could not read the saved data: ' + err);
        removeRunDependency('hoshifuru-data');
      });
    };
    if (!shared) return read();
    // The first tab writes; a later one waits its turn and reads the writer's values meanwhile.
    navigator.locks.request(LOCK, { ifAvailable: true }, function (lock) {
      tabs.writer = !!lock;
      if (!lock) console.log('hoshifuru: another tab writes the saves; this one sends it its changes');
      read();
      return lock ? forever : null;
    });
  }]);

  // Saves that the browser may not clear to make room, asked for once a player has an ending to keep.
  Module.hoshiKeepStorage = function () {
    if (!navigator.storage || !navigator.storage.persist) return console.log('hoshifuru: persistent storage: not offered here');
    navigator.storage.persisted().then(function (already) {
      return already ? 'already' : navigator.storage.persist().then(function (granted) { return granted ? 'granted' : 'refused'; });
    }).then(function (answer) {
      console.log('hoshifuru: persistent storage: ' + answer);
    }, function (err) {
      console.log('hoshifuru: persistent storage: not asked (' + err + ')');
    });
  };

  addEventListener('pagehide', function () { if (Module.hoshiSaveData && typeof FS !== 'undefined') Module.hoshiSaveData(); });

  // Web Audio may start only inside a gesture's handler: touchend, click and keys count, touchstart
  // does not.
  function resumeAudio() {
    var ctx = Module.SDL2 && Module.SDL2.audioContext;
    if (ctx && ctx.state === 'suspended') ctx.resume();
    Module.hoshiWantSounds();
  }
  ['touchend', 'mouseup', 'keydown'].forEach(function (type) {
    addEventListener(type, resumeAudio, { capture: true, passive: true });
  });

  // The game needs an audio context and a drawing context before its first frame, and the first of
  // each that a page makes takes long (the sound device and the GPU's driver start). Both are begun
  // here, once the loader below has asked for the game's code and files, while those are on their
  // way: the audio context is the one SDL then takes; the drawing context is a throwaway on a canvas
  // of its own, so the game's comes quicker. (Not on the game's canvas: SDL sizes it before making
  // its context, and a canvas with a context costs more to size than the context costs to make.)
  setTimeout(function () {
    var Audio = window.AudioContext || window.webkitAudioContext;
    Module.SDL2 = Module.SDL2 || {};
    if (Audio && !Module.SDL2.audioContext) Module.SDL2.audioContext = new Audio();
    var gl = document.createElement('canvas').getContext('webgl', { alpha: false, depth: false, antialias: false });
    Module.hoshiWebGL = !!gl;  // what the game asks before it makes its canvas's
    var lose = gl && gl.getExtension('WEBGL_lose_context');
    if (lose) lose.loseContext();
  }, 0);

  // The network as the browser sees it.
  function reportOnline() { if (Module._hoshi_set_online) Module._hoshi_set_online(navigator.onLine ? 1 : 0); }
  addEventListener('online', reportOnline);
  addEventListener('offline', reportOnline);

  // A touch the browser cancels (it took the gesture over) taps nothing.
  canvas.addEventListener('touchcancel', function () { if (Module._hoshi_touch_cancelled) Module._hoshi_touch_cancelled(); });

  // No page scroll, zoom, selection or long-press menu over the game.
  canvas.addEventListener('contextmenu', function (e) { e.preventDefault(); });
  document.addEventListener('gesturestart', function (e) { e.preventDefault(); });
  document.addEventListener('dblclick', function (e) { e.preventDefault(); }, { passive: false });

  function nextFrame() { return new Promise(function (resolve) { requestAnimationFrame(resolve); }); }

  function runNow(line) {
    return ready.then(function () {
      var reply = JSON.parse(Module.ccall('hoshi_run', 'string', ['string'], [String(line)]));
      updatePoster();  // a test clock's wait moves the game's frames at once
      // A real-time wait ends when the game's own frames reach its end.
      function finish() {
        if (reply.until > Module._hoshi_frame_index()) return nextFrame().then(finish);
        if (reply.code !== 0) {
          var err = new Error(reply.message);
          err.code = reply.code;
          throw err;
        }
        return reply.lines;
      }
      return finish();
    });
  }

  var queue = Promise.resolve();
  window.hoshifuru = {
    ready: ready,
    firstFrameMs: null,
    // Commands run one after another, in the order they were given.
    run: function (line) {
      var result = queue.then(function () { return runNow(line); });
      queue = result.catch(function () {});
      return result;
    },
    saved: saved,
    layout: function () { return JSON.parse(Module.ccall('hoshi_layout', 'string', [], [])); },
    toClient: function (x, y) {
      var l = this.layout();
      // The middle of the frame pixel.
      return { x: (l.left + x + 0.5) / l.ratio, y: (l.top + y + 0.5) / l.ratio };
    },
  };
})();
