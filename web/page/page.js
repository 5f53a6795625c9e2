// The page: reads what the reader chose, asks the library (compiled to
// WebAssembly) for that system, and puts the library's own text in place:
// the diagram, the star, the planets table, the report and the JSON, and on
// request how the system formed. The address holds the seed (and the view
// open, and the story's step), so that systems can be linked, bookmarked
// and visited again with back and forward.
'use strict';

(function () {
  const byId = (id) => document.getElementById(id);
  const seedField = byId('seed');
  const momentField = byId('moment');
  const seedMessage = byId('seed-message');
  const momentMessage = byId('moment-message');
  const system = byId('system');
  const downloadReport = byId('download-report');
  const downloadJson = byId('download-json');
  const formation = byId('formation');
  const formationToggle = byId('formation-toggle');
  const downloadEvents = byId('download-events');
  const orbits = byId('orbits');
  const orbitsToggle = byId('orbits-toggle');
  const solarSystem = byId('solar-system');
  const compareField = byId('compare-seed');
  const compareMessage = byId('compare-message');

  const addressNote = byId('address-note');

  let orrery = null;
  let shownSeed = null;
  let fileUrls = [];
  let formationOpen = false;
  let formationSeed = null;  // whose formation the view holds
  let formationStep = 0;     // the story's step shown, 0 at its start
  let orbitsOpen = false;
  let shown = null;          // what the library made of the system shown
  let compareSeed = null;    // the seed shown beside it, if any

  // The views an address can open beside the system, by the name its
  // view= key gives, and what each shows: `story`, the formation under its
  // button. 'system' alone is the page without any of them. A new view is
  // one entry here, with its own flag, read in followAddress.
  const VIEWS = {
    system: { story: false, orbits: false },
    formation: { story: true, orbits: false },
    orbits: { story: false, orbits: true },
  };

  // What an address said, repeated in a note: short enough that a long one
  // does not push the system down the page.
  function quoted(text) {
    const chars = Array.from(text);
    return "'" + (chars.length > 40 ? chars.slice(0, 40).join('') + '\u2026' : text) + "'";
  }

  // The keys an address may hold, in the order the page writes them. Each
  // reads its text into `into`, or gives the note that says why it is
  // ignored. Keys and view names are read whatever their case.
  const KEYS = {
    seed: (text, into) => {
      if (into.seedText !== null && into.seedPart === into.part)
        into.notes.push(`seed is given more than once; the last, ${quoted(text)}, is followed`);
      into.seedText = text;
      into.seedPart = into.part;
    },
    view: (text, into) => {
      const name = text.toLowerCase();
      if (!Object.hasOwn(VIEWS, name))
        return `view ${quoted(text)} is not one of ${Object.keys(VIEWS).join(', ')}; the system alone is shown`;
      into.view = name;
    },
    step: (text, into) => {
      if (!/^\d{1,9}$/.test(text)) return `step ${quoted(text)} is not a step of the story (a whole number)`;
      into.step = Number(text);
    },
    // The seed shown beside the system; read, and its message given, where
    // the seed is.
    compare: (text, into) => { into.compareText = text; },
  };

  // The address the page writes for what it shows: the seed, the view when
  // one is open, and the story's step when it is past the start.
  function addressOf(seed) {
    let address = '#seed=' + seed;
    if (formationOpen) address += '&view=formation' + (formationStep > 0 ? '&step=' + formationStep : '');
    else if (orbitsOpen) address += '&view=orbits';
    if (compareSeed !== null) address += '&compare=' + compareSeed;
    return address;
  }

  // The moment in 1970 to 2106 whose second names the seed: the first time
  // orrery wrote this system.
  function momentOf(seed) {
    return new Date(seed * 1000).toISOString().slice(0, 19).replace('T', ' ');
  }

  // A message under a field (marked invalid while it shows), or under none.
  function say(field, message, text) {
    message.textContent = text;
    message.hidden = text === '' && field === null;
    if (field === null) return;
    if (text) field.setAttribute('aria-invalid', 'true');
    else field.removeAttribute('aria-invalid');
  }

  function fileUrl(text, type) {
    const url = URL.createObjectURL(new Blob([text], { type }));
    fileUrls.push(url);
    return url;
  }

  // Every piece comes from the library; the page only places it.
  function show(seed, step = 0) {
    const s = orrery.showSystem(seed);
    byId('system-title').textContent = 'Planetary system of seed ' + seed;
    shown = s;
    byId('diagram').innerHTML = solarSystem.checked ? s.diagramWithSolarSystem : s.diagram;
    byId('orbits-view').innerHTML = s.orbits;
    window.orreryOrbits(byId('orbits-view'));
    byId('star').innerHTML = s.star;
    byId('planets-part').innerHTML = s.planets;
    byId('report').textContent = s.report;
    for (const url of fileUrls) URL.revokeObjectURL(url);
    fileUrls = [];
    downloadReport.href = fileUrl(s.report, 'text/plain');
    downloadJson.href = fileUrl(s.json, 'application/json');
    downloadJson.download = 'system-' + seed + '.json';
    byId('worksheet').href = fileUrl(s.worksheet, 'text/html');
    document.title = 'Seed ' + seed + ': Orrery';
    seedField.value = String(seed);
    momentField.value = momentOf(seed);
    say(seedField, seedMessage, '');
    say(momentField, momentMessage, '');
    system.hidden = false;
    shownSeed = seed;
    formationSeed = null;
    formationStep = 0;
    if (formationOpen) showFormation(seed, step);
    else byId('formation-frame').replaceChildren();
    showComparison();
  }

  // The system shown beside another, both on one distance axis.
  function showComparison() {
    const on = compareSeed !== null && shownSeed !== null;
    byId('comparison').hidden = !on;
    byId('compare-off').hidden = !on;
    if (!on) {
      byId('comparison-parts').replaceChildren();
      return;
    }
    byId('comparison-title').textContent = 'Seed ' + shownSeed + ' beside seed ' + compareSeed;
    byId('comparison-parts').innerHTML = orrery.compareSystems(shownSeed, compareSeed, solarSystem.checked);
    compareField.value = String(compareSeed);
    say(compareField, compareMessage, '');
  }

  function setOrbitsOpen(open) {
    orbitsOpen = open;
    orbitsToggle.setAttribute('aria-expanded', String(open));
    orbits.hidden = !open;
  }

  // The story page of orrery-lab story, whole, in a frame of its own: its
  // player, captions, keys and reduced motion are the library's. A new frame
  // for every system, so that no frame's navigation enters the history.
  function showFormation(seed, step = 0) {
    const f = orrery.showFormation(seed);
    const frame = document.createElement('iframe');
    frame.title = formationToggle.textContent;
    formationStep = 0;
    frame.addEventListener('load', () => {
      fitFrame(frame);
      followStory(frame);
      goToStep(frame, step);
    });
    frame.srcdoc = f.page;
    byId('formation-frame').replaceChildren(frame);
    downloadEvents.href = fileUrl(f.events, 'application/x-ndjson');
    downloadEvents.download = 'formation-' + seed + '.jsonl';
    formationSeed = seed;
  }

  // The frame as tall as its page, so that only the page scrolls; where a
  // browser keeps the frame's document from this page, it keeps its fixed
  // height and scrolls inside.
  function fitFrame(frame) {
    let inner = null;
    try {
      inner = frame.contentDocument;
    } catch (e) {
      inner = null;
    }
    if (!inner || !frame.contentWindow.ResizeObserver) return;
    if (inner.title) frame.title = inner.title;
    const fit = () => {
      frame.style.height = Math.ceil(inner.documentElement.getBoundingClientRect().height) + 'px';
    };
    fit();
    new frame.contentWindow.ResizeObserver(fit).observe(inner.documentElement);
  }

  // The story's step: the address keeps the step the reader goes to, so
  // that it links there (without a new entry in the history). The player
  // says where it is with an event.
  function followStory(frame) {
    try {
      frame.contentWindow.addEventListener('storystep', (event) => {
        formationStep = event.detail;
        if (shownSeed !== null && location.hash !== addressOf(shownSeed))
          history.replaceState(null, '', addressOf(shownSeed));
      });
    } catch (e) {
      // a frame kept from the page: its steps stay its own
    }
  }

  // Opens the story at a step an address names, through the player's own
  // list of steps (a step beyond the last is the end).
  function goToStep(frame, step) {
    let inner = null;
    try {
      inner = frame && frame.contentDocument;
    } catch (e) {
      inner = null;
    }
    if (!inner || step <= 0) return;
    const items = inner.querySelectorAll('#steps li[data-step]');
    if (items.length > 0) items[Math.min(step, items.length - 1)].click();
  }

  function setFormationOpen(open, step = 0) {
    formationOpen = open;
    if (open) setOrbitsOpen(false);
    formationToggle.setAttribute('aria-expanded', String(open));
    formation.hidden = !open;
    if (!open) formationStep = 0;
    if (open && shownSeed !== null && formationSeed !== shownSeed) showFormation(shownSeed, step);
  }

  // A new entry in the history for what is shown now, unless the address
  // says it already (a second click on the same button adds nothing).
  function newEntry() {
    if (location.hash !== addressOf(shownSeed)) history.pushState(null, '', addressOf(shownSeed));
  }

  // A new system the reader chose: a new entry in the history.
  function choose(seed) {
    formationStep = 0;
    if (location.hash !== addressOf(seed)) history.pushState(null, '', addressOf(seed));
    say(null, addressNote, '');
    show(seed);
  }

  // What the address asks for: the query string's keys, then the hash's
  // (which win), as key=value pairs joined by & in any order. A bare whole
  // number is taken for the seed. What cannot be read is noted and ignored.
  function readAddress() {
    const address = { seedText: null, seedPart: null, part: null, view: null, step: 0, compareText: null, notes: [] };
    const pairs = [];
    for (const part of ['search', 'hash'])
      for (const pair of location[part].slice(1).split(/[&;]/)) pairs.push([part, pair]);
    for (const [part, pair] of pairs) {
      if (pair === '') continue;
      address.part = part;
      const equals = pair.indexOf('=');
      let key = equals < 0 ? '' : pair.slice(0, equals);
      let text = equals < 0 ? pair : pair.slice(equals + 1);
      try {
        key = decodeURIComponent(key);
        // A plus stays a plus: '+42' is shown as it was written.
        text = decodeURIComponent(text);
      } catch (e) {
        // read as it stands: a seed's message then shows it
      }
      if (equals < 0 && /^\d+$/.test(text)) key = 'seed';
      const read = KEYS[key.toLowerCase()];
      if (!Object.hasOwn(KEYS, key.toLowerCase())) {
        address.notes.push(`${quoted(equals < 0 ? text : key)} is not a key of this page's addresses (` +
          Object.keys(KEYS).join(', ') + ')');
        continue;
      }
      const note = read(text, address);
      if (note) address.notes.push(note);
    }
    // A step names a step of the story: the story is what it opens.
    if (address.step > 0 && address.view === null) address.view = 'formation';
    if (address.step > 0 && address.view !== 'formation') {
      address.notes.push(`step ${address.step} is a step of the story (view=formation); ignored`);
      address.step = 0;
    }
    return address;
  }

  // A note under the fields for what the address asked that the page does
  // not know; the rest of the address is followed.
  function noteAddress(notes) {
    say(null, addressNote, notes.length ? 'Ignored in the address: ' + notes.join('; ') + '.' : '');
  }

  // The address decides, at the start and on back and forward. A bad seed
  // there is shown in the field with its message; the system shown stays.
  function followAddress() {
    const address = readAddress();
    noteAddress(address.notes);
    const view = VIEWS[address.view ?? 'system'];
    const open = view.story;
    if (address.seedText === null) {
      if (address.compareText !== null) {
        address.notes.push(`compare ${quoted(address.compareText)} needs a seed to compare with ` +
          '(#seed=42&compare=7)');
        noteAddress(address.notes);
      }
      if (shownSeed === null) {
        formationOpen = open;
        chooseNow(true, address.step);
      }
      setFormationOpen(open, address.step);
      setOrbitsOpen(view.orbits);
      tidyAddress();
      return;
    }
    const read = orrery.readSeed(address.seedText);
    if (!read.ok) {
      seedField.value = address.seedText;
      say(seedField, seedMessage, read.message);
      return;
    }
    let other = null;
    if (address.compareText !== null) {
      const readOther = orrery.readSeed(address.compareText);
      if (readOther.ok) other = readOther.first;
      else {
        compareField.value = address.compareText;
        say(compareField, compareMessage, readOther.message);
      }
    }
    const compareChanged = other !== compareSeed;
    compareSeed = other;
    if (read.first !== shownSeed) {
      formationOpen = open;
      show(read.first, address.step);
    } else {
      if (open && formationSeed === shownSeed && address.step !== formationStep)
        goToStep(byId('formation-frame').querySelector('iframe'), address.step);
      if (compareChanged) showComparison();
    }
    setFormationOpen(open, address.step);
    setOrbitsOpen(view.orbits);
    if (view.orbits) orbits.scrollIntoView();
    tidyAddress();
  }

  // The address as the page writes it, in place of the one it was given
  // (keys in another order or case, a query string, notes ignored), with no
  // new entry in the history.
  function tidyAddress() {
    if (shownSeed === null) return;
    if (location.search === '' && location.hash === addressOf(shownSeed)) return;
    history.replaceState(null, '', location.pathname + addressOf(shownSeed));
  }

  function utcNow() {
    return new Date().toISOString().slice(0, 19).replace('T', ' ');
  }

  // The system orrery would write in this second.
  function chooseNow(replacing, step = 0) {
    const read = orrery.readMoment(utcNow());
    if (replacing) {
      history.replaceState(null, '', location.pathname + addressOf(read.first));
      show(read.first, step);
    } else {
      choose(read.first);
    }
  }

  function start(module) {
    orrery = module;
    byId('parts-style').textContent = orrery.partsStyle();
    byId('glossary').innerHTML = orrery.glossary();
    byId('differs-part').innerHTML = orrery.differs();
    // Links within the page (to where the model differs from real planets)
    // go there without touching the address, which names the system.
    document.addEventListener('click', (event) => {
      const link = event.target.closest && event.target.closest('a[href="#differs"]');
      if (!link) return;
      event.preventDefault();
      const place = byId('differs');
      place.tabIndex = -1;
      place.scrollIntoView();
      place.focus({ preventScroll: true });
    });
    // The orbit view's script, once: it brings each orbit view shown to life.
    const orbitScript = document.createElement('script');
    orbitScript.textContent = orrery.orbitViewScript();
    document.head.appendChild(orbitScript);
    byId('loading').hidden = true;

    byId('by-seed').addEventListener('submit', (event) => {
      event.preventDefault();
      const read = orrery.readSeed(seedField.value.trim());
      if (read.ok) choose(read.first);
      else say(seedField, seedMessage, read.message);
    });
    byId('by-moment').addEventListener('submit', (event) => {
      event.preventDefault();
      const read = orrery.readMoment(momentField.value.trim());
      if (read.ok) choose(read.first);
      else say(momentField, momentMessage, read.message);
    });
    byId('random').addEventListener('click', () => {
      choose(crypto.getRandomValues(new Uint32Array(1))[0]);
    });
    byId('now').addEventListener('click', () => chooseNow(false));
    // Opening or closing the view changes the address, not the history.
    formationToggle.addEventListener('click', () => {
      setFormationOpen(!formationOpen);
      history.replaceState(null, '', addressOf(shownSeed));
    });
    orbitsToggle.addEventListener('click', () => {
      setOrbitsOpen(!orbitsOpen);
      if (orbitsOpen) setFormationOpen(false);
      history.replaceState(null, '', addressOf(shownSeed));
    });
    solarSystem.addEventListener('change', () => {
      byId('diagram').innerHTML = solarSystem.checked ? shown.diagramWithSolarSystem : shown.diagram;
      showComparison();
    });
    byId('by-compare').addEventListener('submit', (event) => {
      event.preventDefault();
      const read = orrery.readSeed(compareField.value.trim());
      if (!read.ok) {
        say(compareField, compareMessage, read.message);
        return;
      }
      compareSeed = read.first;
      showComparison();
      newEntry();
    });
    byId('compare-off').addEventListener('click', () => {
      compareSeed = null;
      compareField.value = '';
      showComparison();
      newEntry();
    });
    window.addEventListener('popstate', followAddress);
    window.addEventListener('hashchange', followAddress);
    followAddress();
    document.documentElement.dataset.ready = 'true';
  }

  function failed(error) {
    byId('loading').textContent =
      'This browser could not start the generator (WebAssembly): ' + error;
  }

  createOrrery().then(start, failed);
})();
