// The page around the program (velkor.js, velkor.wasm): the canvas, the
// lamps, the keys, drive A: in IndexedDB, upload, download and export.
'use strict';
(function () {
  const canvas = document.getElementById('picture');
  const context = canvas.getContext('2d', { alpha: false, desynchronized: true });
  const statusLine = document.getElementById('status');
  const fileList = document.getElementById('files');
  const params = new URLSearchParams(location.search);
  const args = [];
  if (params.get('colours') === '16') args.push('--colours', '16');
  if (params.has('keypad')) args.push('--keypad');

  // What the tests and the benchmark read: when the first picture and the
  // last key's answer reached the canvas, and whether the run started.
  const page = (window.velkorPage = { started: false, ended: false, firstPicture: null, lastKey: null,
    lastKeyShown: null, syncs: 0, syncing: false, eventsSent: 0, keyWaitTaken: -1, feeding: false });

  let waking = null;
  let syncing = false;
  let syncAgain = false;

  function say(text) { statusLine.textContent = text; }

  // The lamp strip's flash: a beep that cannot be heard, or a refused undo.
  function flash() {
    const strip = document.getElementById('lamps');
    strip.classList.add('flash');
    setTimeout(() => strip.classList.remove('flash'), 100);
  }

  function sync() {
    if (syncing) { syncAgain = true; return; }
    syncing = page.syncing = true;
    Module.FS.syncfs(false, (error) => {
      syncing = page.syncing = false;
      page.syncs += 1;
      if (error) say('Drive A: could not be kept: ' + error);
      listFiles();
      if (syncAgain) { syncAgain = false; sync(); }
    });
  }

  function listFiles() {
    const chosen = fileList.value;
    fileList.textContent = '';
    let names = [];
    try { names = Module.FS.readdir('/A').filter((n) => n !== '.' && n !== '..'); } catch (e) { return; }
    names.sort();
    for (const name of names) {
      const size = Module.FS.stat('/A/' + name).size;
      const option = document.createElement('option');
      option.value = name;
      option.textContent = name + '  ' + size.toLocaleString('en') + ' bytes';
      fileList.appendChild(option);
    }
    if (names.includes(chosen)) fileList.value = chosen;
  }

  function download(name, bytes, type) {
    const url = URL.createObjectURL(new Blob([bytes], { type: type || 'application/octet-stream' }));
    const link = document.createElement('a');
    link.href = url;
    link.download = name;
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(url), 10000);
  }

  // A host file name as the drive keeps it: the last part of the name, no
  // folder separators, no hidden or empty names.
  function safeName(name) {
    const base = String(name).split(/[\\/]/).pop().replace(/[\u0000-\u001f]/g, '');
    if (base === '' || base.startsWith('.')) return null;
    return base;
  }

  let beepContext = null;
  let beepStop = 0;
  let oscillator = null;
  let beepQuiet = null;

  var Module = (window.Module = {
    arguments: args,
    canvas: canvas,
    print: (text) => console.log(text),
    printErr: (text) => console.warn(text),
    preRun: [() => {
      Module.FS.mkdir('/A');
      Module.FS.mount(Module.IDBFS, {}, '/A');
      Module.FS.mkdir('/B');
      Module.addRunDependency('drive-a');
      Module.FS.syncfs(true, (error) => {
        if (error) say('Drive A: could not be read: ' + error);
        Module.removeRunDependency('drive-a');
      });
    }],
    onRuntimeInitialized: () => { page.started = true; listFiles(); canvas.focus(); },
    velkorShow: (pointer, top, rows) => {
      const bytes = new Uint8ClampedArray(Module.HEAPU8.buffer, pointer + top * 640 * 4, rows * 640 * 4);
      context.putImageData(new ImageData(bytes, 640, rows), 0, top);
      const now = performance.now();
      if (page.firstPicture === null) page.firstPicture = now;
      if (page.lastKey !== null && page.lastKeyShown === null) page.lastKeyShown = now;
    },
    velkorLamps: (bits) => {
      document.getElementById('lamp-kana').classList.toggle('lit', (bits & 1) !== 0);
      document.getElementById('lamp-caps').classList.toggle('lit', (bits & 2) !== 0);
      document.getElementById('lamp-keypad').classList.toggle('lit', (bits & 4) !== 0);
    },
    velkorHistory: (undoSteps, redoSteps) => {
      const undo = document.getElementById('undo');
      const redo = document.getElementById('redo');
      undo.textContent = 'UNDO ' + undoSteps;
      redo.textContent = 'REDO ' + redoSteps;
      undo.classList.toggle('lit', undoSteps > 0);
      redo.classList.toggle('lit', redoSteps > 0);
    },
    velkorRefused: () => flash(),
    // The 2,000 Hz square wave for 100 ms from the last BEL; where the
    // browser allows no sound yet, the lamp strip flashes. The audio
    // context runs only while a beep sounds: a running one costs the
    // browser's audio service CPU even in silence.
    velkorBeep: () => {
      try {
        if (!beepContext) throw new Error('no sound yet');
        beepContext.resume();
        const now = beepContext.currentTime;
        if (!oscillator || now >= beepStop) {
          oscillator = beepContext.createOscillator();
          const gain = beepContext.createGain();
          gain.gain.value = 0.1;
          oscillator.type = 'square';
          oscillator.frequency.value = 2000;
          oscillator.connect(gain).connect(beepContext.destination);
          oscillator.start(now);
        }
        beepStop = now + 0.1;
        oscillator.stop(beepStop);
        clearTimeout(beepQuiet);
        beepQuiet = setTimeout(() => beepContext.suspend(), 250);
      } catch (e) {
        flash();
      }
    },
    velkorSync: sync,
    velkorWait: (ms) => new Promise((resolve) => {
      const timer = setTimeout(() => { waking = null; resolve(0); }, ms);
      waking = () => { clearTimeout(timer); waking = null; resolve(1); };
    }),
    velkorEnded: (code) => ended(code),
    // The program waits for a key with none in its buffer, `taken` of the
    // key and mouse events sent taken in; `feeding`: keys the mouse planned
    // are still to come.
    velkorKeyWait: (taken, feeding) => { page.keyWaitTaken = taken; page.feeding = feeding !== 0; },
  });

  function ended(code) {
    if (page.ended) return;
    page.ended = true;
    try { sync(); } catch (e) { /* the file system is gone */ }
    say('The program ended' + (code ? ' (' + code + ')' : '') + '. Reload the page to start it again.');
  }
  // The program's exit ends its run by unwinding out of it.
  window.addEventListener('error', () => { if (page.started) ended(0); });
  window.addEventListener('unhandledrejection', () => { if (page.started) ended(0); });

  function wake() { if (waking) waking(); }

  // Calls an exported function with strings and numbers. Not through
  // ccall: while the run is suspended in a wait, ccall takes every call for
  // one that went asynchronous and answers with a promise that never settles.
  function call(name, ...args) {
    const held = [];
    const values = args.map((arg) => {
      if (typeof arg !== 'string') return arg;
      const pointer = Module.allocateUTF8(arg);
      held.push(pointer);
      return pointer;
    });
    try {
      return Module['_' + name](...values);
    } finally {
      for (const pointer of held) Module._free(pointer);
    }
  }

  function onKey(event, down) {
    if (!page.started || page.ended) return;
    if (event.code === 'F11' && down && !event.shiftKey && !event.ctrlKey) {
      event.preventDefault();
      const screen = document.getElementById('screen');
      if (document.fullscreenElement) document.exitFullscreen(); else screen.requestFullscreen();
      return;
    }
    if (event.code === 'F12' && !event.ctrlKey) {
      event.preventDefault();
      if (down) canvas.toBlob((blob) => download('velkor-screen.png', blob, 'image/png'));
      return;
    }
    // Every other key is the program's: the browser's own use of it
    // (reload, find, back, scrolling) is stopped where a page can stop it.
    event.preventDefault();
    if (down && event.repeat) return;
    // The first key lets the page make sound: the context is made then,
    // and rests suspended until a beep.
    if (!beepContext && down) {
      try {
        beepContext = new AudioContext();
        beepContext.suspend();
      } catch (e) { /* no sound */ }
    }
    if (down) { page.lastKey = performance.now(); page.lastKeyShown = null; }
    page.eventsSent += 1;
    call('velkor_key', event.code, down ? 1 : 0, event.shiftKey ? 1 : 0, event.ctrlKey ? 1 : 0);
    wake();
  }
  canvas.addEventListener('keydown', (event) => onKey(event, true));
  canvas.addEventListener('keyup', (event) => onKey(event, false));
  canvas.addEventListener('blur', () => { if (page.started) { call('velkor_release_all'); wake(); } });
  // The mouse on the picture, in picture dots: painting and slot picking
  // in the editor, as in the window.
  function dot(event) {
    const box = canvas.getBoundingClientRect();
    const x = Math.floor((event.clientX - box.left) * 640 / box.width);
    const y = Math.floor((event.clientY - box.top) * 400 / box.height);
    return [Math.min(639, Math.max(0, x)), Math.min(399, Math.max(0, y))];
  }
  let mouseButton = null;
  canvas.addEventListener('mousedown', (event) => {
    canvas.focus();
    if (!page.started || page.ended || (event.button !== 0 && event.button !== 2) || mouseButton !== null) return;
    event.preventDefault();
    mouseButton = event.button;
    page.eventsSent += 1;
    call('velkor_mouse', 0, ...dot(event), event.button === 2 ? 1 : 0);
    wake();
  });
  window.addEventListener('mousemove', (event) => {
    if (mouseButton === null) return;
    page.eventsSent += 1;
    call('velkor_mouse', 1, ...dot(event), 0);
    wake();
  });
  window.addEventListener('mouseup', (event) => {
    if (mouseButton === null || event.button !== mouseButton) return;
    mouseButton = null;
    page.eventsSent += 1;
    call('velkor_mouse', 2, ...dot(event), 0);
    wake();
  });
  canvas.addEventListener('contextmenu', (event) => event.preventDefault());
  // The UNDO and REDO marks: as CTRL+SHIFT+F11 and CTRL+SHIFT+F12.
  for (const [id, code] of [['undo', 'F11'], ['redo', 'F12']]) {
    document.getElementById(id).addEventListener('click', () => {
      if (!page.started || page.ended) return;
      call('velkor_key', code, 1, 1, 1);
      call('velkor_key', code, 0, 1, 1);
      wake();
      canvas.focus();
    });
  }
  window.addEventListener('pagehide', () => { if (page.started) sync(); });
  document.addEventListener('visibilitychange', () => { if (page.started && document.hidden) sync(); });

  document.getElementById('upload').addEventListener('change', async (event) => {
    const files = Array.from(event.target.files);
    for (const file of files) {
      const name = safeName(file.name);
      if (!name) { say('Not uploaded: ' + file.name + ' (not a file name)'); continue; }
      Module.FS.writeFile('/A/' + name, new Uint8Array(await file.arrayBuffer()));
    }
    event.target.value = '';
    sync();
    say(files.length + ' file' + (files.length === 1 ? '' : 's') + ' uploaded into A:');
    canvas.focus();
  });
  function chosenFile() {
    const name = fileList.value;
    if (!name) say('Choose a file of drive A: first.');
    return name || null;
  }
  document.getElementById('download').addEventListener('click', () => {
    const name = chosenFile();
    if (name) download(name, Module.FS.readFile('/A/' + name));
  });
  document.getElementById('download-all').addEventListener('click', () => {
    for (const option of fileList.options) download(option.value, Module.FS.readFile('/A/' + option.value));
  });
  function exportAs(extension, type) {
    const name = chosenFile();
    if (!name) return;
    const output = '/tmp/' + name.replace(/\.[^.]*$/, '') + extension;
    const code = call('velkor_export', name, output);
    if (code !== 0) {
      say(Module.UTF8ToString(call('velkor_error')));
      return;
    }
    const written = Module.FS.readdir('/tmp').filter((n) => n !== '.' && n !== '..');
    for (const file of written) {
      download(file, Module.FS.readFile('/tmp/' + file), type);
      Module.FS.unlink('/tmp/' + file);
    }
  }
  document.getElementById('export-png').addEventListener('click', () => exportAs('.png', 'image/png'));
  document.getElementById('export-c').addEventListener('click', () => exportAs('.c', 'text/x-c'));
  fileList.addEventListener('keydown', (event) => event.stopPropagation());
})();
