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
//                           takes 0.1 to 0.3 s in headless Chromium here; a page reloaded
//                           before it ends gets the last save back from the journal)
// Saves: the data folder is IndexedDB's (IDBFS), read in before the game begins and written
// out after every save and whenever the page is hidden (which is also the game's pause).
// A write to IndexedDB takes a few hundred milliseconds, and a page closed or reloaded
// meanwhile loses it; so each save also goes at once, in the same event, into localStorage
// (a journal of the small save files with a generation number). On start, a journal newer
// than what IndexedDB holds is put back before the game opens its stores; once IndexedDB has
// the journal's generation, the journal goes.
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

  // The journal: the files that hold what a player would miss. A store is its file and its
  // -wal together (the -shm is rebuilt from them), or not at all while its -wal is large, and
  // the events file only while it is small; those then wait for IndexedDB as before.
  var JOURNAL = 'huedrop.saves';
  var STORES = ['prefs.db', 'services.db'];
  var EVENTS = 'events.jsonl';
  var JOURNAL_MAX = 256 * 1024;
  var JOURNALED = STORES.concat(STORES.map(function (n) { return n + '-wal'; }), [EVENTS]);
  var GENERATION = 'saves.generation'; // in the data folder, so IndexedDB holds one too
  var dir = null;
  var generation = 0;

  function storage() {
    try { return window.localStorage; } catch (e) { return null; }
  }

  function readJournal() {
    var ls = storage();
    var text = ls && ls.getItem(JOURNAL);
    if (!text) return null;
    try {
      var j = JSON.parse(text);
      if (typeof j.generation === 'number' && j.files && typeof j.files === 'object') return j;
    } catch (e) { /* reported below */ }
    console.warn('huedrop: the saves journal in localStorage is unreadable; it is dropped');
    ls.removeItem(JOURNAL);
    return null;
  }

  function toBase64(bytes) {
    var s = '';
    for (var i = 0; i < bytes.length; i += 0x8000)
      s += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    return btoa(s);
  }

  function fromBase64(text) {
    var s = atob(text);
    var bytes = new Uint8Array(s.length);
    for (var i = 0; i < s.length; i++) bytes[i] = s.charCodeAt(i);
    return bytes;
  }

  // Writes the journal now, in the caller's event: it must be there if the page ends next.
  function journal() {
    var ls = storage();
    if (!ls || dir === null) return;
    var files = {};
    function read(name) {
      var path = dir + '/' + name;
      try {
        if (FS.stat(path).size > JOURNAL_MAX) return false;
        files[name] = toBase64(FS.readFile(path));
      } catch (e) { /* not made yet */ }
      return true;
    }
    STORES.forEach(function (name) {
      if (!read(name + '-wal')) return;
      if (!read(name)) delete files[name + '-wal'];
    });
    read(EVENTS);
    generation += 1;
    try {
      FS.writeFile(dir + '/' + GENERATION, String(generation));
      ls.setItem(JOURNAL, JSON.stringify({ generation: generation, files: files }));
    } catch (e) {
      console.warn('huedrop: the saves journal could not be written (' + e + ')');
    }
  }

  // IndexedDB now holds generation `sent`: a journal no newer is no longer needed.
  function written(sent) {
    var j = readJournal();
    if (j && j.generation <= sent) storage().removeItem(JOURNAL);
  }

  // Before the stores open: a journal newer than what IndexedDB gave is the last save.
  function restore() {
    var held = 0;
    try { held = parseInt(FS.readFile(dir + '/' + GENERATION, { encoding: 'utf8' }), 10) || 0; }
    catch (e) { /* none yet */ }
    generation = held;
    var j = readJournal();
    if (!j) return false;
    if (j.generation <= held) {
      storage().removeItem(JOURNAL);
      return false;
    }
    try {
      for (var name in j.files) {
        if (JOURNALED.indexOf(name) < 0) continue;
        FS.writeFile(dir + '/' + name, fromBase64(j.files[name]));
      }
      // A store put back takes its -wal from the journal too, never an older one from
      // IndexedDB, and rebuilds its -shm.
      STORES.forEach(function (name) {
        if (!(name in j.files)) return;
        var gone = ['-shm'];
        if (!((name + '-wal') in j.files)) gone.push('-wal');
        gone.forEach(function (suffix) {
          try { FS.unlink(dir + '/' + name + suffix); } catch (e) { /* none */ }
        });
      });
      FS.writeFile(dir + '/' + GENERATION, String(j.generation));
    } catch (e) {
      console.warn('huedrop: the saves journal could not be put back (' + e + ')');
      return false;
    }
    generation = j.generation;
    return true;
  }

  // One write to IndexedDB at a time; saves made meanwhile go with the next one. `now`: at
  // once even so, for a page being hidden, which may be gone before the write on its way ends.
  // Either way the journal has the save first.
  var writing = 0;
  h.flush = function (now) {
    journal();
    sync(now);
  };

  function sync(now) {
    if (writing > 0 && !now) {
      again = true;
      return;
    }
    again = false;
    writing += 1;
    h.saving = true;
    var sent = generation;
    FS.syncfs(false, function (err) {
      writing -= 1;
      h.saving = writing > 0 || again;
      if (err) console.warn('huedrop: the saves could not be written to IndexedDB: ' + err);
      else written(sent);
      if (again && writing === 0) sync();
    });
  }

  h.mountSaves = function (folder) {
    try {
      FS.mkdirTree(folder);
      FS.mount(IDBFS, {}, folder);
    } catch (e) {
      console.warn('huedrop: no IndexedDB for the saves (' + e + '); they last this visit only');
      Module._huedrop_begin();
      return;
    }
    FS.syncfs(true, function (err) {
      if (err) console.warn('huedrop: the saves could not be read from IndexedDB: ' + err);
      dir = folder;
      // What the journal put back goes on to IndexedDB too, which then drops the journal.
      if (restore()) sync();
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
