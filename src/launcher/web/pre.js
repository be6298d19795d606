// The page's side of the game (linked into huedrop.js with --pre-js). The page that loads
// huedrop.js sets Module.canvas, and may set Module.setStatus and
// Module.monitorRunDependencies for its loading bar; this adds Module.huedrop:
//   Module.huedrop.state()  the game's state, after start: {scene ("starting" until the game
//                           has begun; then "loading", "home", "shop", "skin" or the run's
//                           state: "playing", "paused", "revive", "slowRestart",
//                           "gameOver"), ball_colour (the ball's colour name, "white" when
//                           none), coins, gems (banked), best_depth, depth (this run), frame
//                           (frames the game has played), privacy_shown (the privacy panel is
//                           up)}
//   Module.huedrop.times    performance.now() at the first presented frame of the loading
//                           screen (loading) and of Home (home)
//   Module.huedrop.frameMs  a running mean (over about the last 60 frames) of the time one
//                           frame takes in JavaScript and WebAssembly: the game's frame and
//                           its drawing, measured with performance.now() around them
//   Module.huedrop.saving   true while the saves are being written to IndexedDB (a write
//                           takes 0.1 to 0.3 s in headless Chromium here: a page reloaded
//                           before it ends may miss the last save)
// Saves: the data folder is IndexedDB's (IDBFS), read in before the game begins and written
// out after every save and whenever the page is hidden (which is also the game's pause).
// Online: the game asks navigator.onLine.
(function () {
  var h = (Module.huedrop = Module.huedrop || {});
  h.times = h.times || {};
  h.frameMs = 0;
  h.frames = 0;
  h.saving = false;
  var again = false;

  h.state = function () {
    if (!runtimeInitialized) return { scene: 'starting', frame: 0 };
    return JSON.parse(UTF8ToString(Module._huedrop_state()));
  };

  h.frameTook = function (ms) {
    h.frames += 1;
    var n = Math.min(h.frames, 60);
    h.frameMs += (ms - h.frameMs) / n;
  };

  // One write to IndexedDB at a time; saves made meanwhile go with the next one. `now`: at
  // once even so, for a page being hidden, which may be gone before the write on its way ends.
  var writing = 0;
  h.flush = function (now) {
    if (writing > 0 && !now) {
      again = true;
      return;
    }
    again = false;
    writing += 1;
    h.saving = true;
    FS.syncfs(false, function (err) {
      writing -= 1;
      h.saving = writing > 0 || again;
      if (err) console.warn('huedrop: the saves could not be written to IndexedDB: ' + err);
      if (again && writing === 0) h.flush();
    });
  };

  h.mountSaves = function (dir) {
    try {
      FS.mkdirTree(dir);
      FS.mount(IDBFS, {}, dir);
    } catch (e) {
      console.warn('huedrop: no IndexedDB for the saves (' + e + '); they last this visit only');
      Module._huedrop_begin();
      return;
    }
    FS.syncfs(true, function (err) {
      if (err) console.warn('huedrop: the saves could not be read from IndexedDB: ' + err);
      Module._huedrop_begin();
    });
  };

  // A hidden page gets no frames, and a phone may end it without a word: the game pauses and
  // saves at once, from the event itself.
  function hidden(isHidden) {
    if (runtimeInitialized) Module._huedrop_pause(isHidden ? 1 : 0);
  }
  document.addEventListener('visibilitychange', function () {
    hidden(document.visibilityState === 'hidden');
  });
  window.addEventListener('pagehide', function () { hidden(true); });
  window.addEventListener('pageshow', function () {
    if (document.visibilityState !== 'hidden') hidden(false);
  });

  // Browsers start sound only after a gesture; emscripten's OpenAL listens for mousedown,
  // keydown and touchstart, but a phone grants the gesture only when the finger lifts.
  function resumeSound() {
    if (typeof AL === 'undefined' || !AL.contexts) return;
    for (var i in AL.contexts) {
      var c = AL.contexts[i];
      if (c && c.audioCtx && c.audioCtx.state === 'suspended') c.audioCtx.resume();
    }
  }
  ['touchend', 'pointerup', 'keyup', 'click'].forEach(function (name) {
    document.addEventListener(name, resumeSound, true);
  });
})();
