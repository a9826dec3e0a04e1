// Runs before the game's main(): the writable folder /data lives in IndexedDB (IDBFS).
// main() waits until what was stored there is loaded into memory.
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  const folder = '/data';
  FS.mkdir(folder);
  // Saves only after a good load: saving an empty folder over one we failed to read would
  // delete the player's progress from IndexedDB.
  Module.orbitStorageOk = false;
  let inFlight = false;
  let again = false;
  Module.orbitSaving = function () { return inFlight || again; };
  Module.orbitPersist = function () {
    if (!Module.orbitStorageOk) return;
    if (inFlight) { again = true; return; }  // one save at a time; the latest state wins
    inFlight = true;
    FS.syncfs(false, function (err) {
      inFlight = false;
      if (err) {
        Module.orbitStorageOk = false;
        console.warn('storage: IndexedDB save failed (' + err + '); progress lasts only this visit');
        return;
      }
      if (again) { again = false; Module.orbitPersist(); }
    });
  };
  let mounted = false;
  try {
    if (typeof indexedDB === 'undefined' || !indexedDB) throw new Error('no indexedDB');
    FS.mount(IDBFS, {}, folder);
    mounted = true;
  } catch (e) {
    console.warn('storage: IndexedDB unavailable (' + e.message + '); progress lasts only this visit');
  }
  if (!mounted) return;
  addRunDependency('orbit-idbfs');
  FS.syncfs(true, function (err) {
    if (err) {
      console.warn('storage: IndexedDB unavailable (' + err + '); progress lasts only this visit');
    } else {
      Module.orbitStorageOk = true;
    }
    removeRunDependency('orbit-idbfs');
  });
});
