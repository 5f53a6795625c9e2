// The page: reads what the reader chose, asks the library (compiled to
// WebAssembly) for that system, and puts the library's own text in place:
// the diagram, the star, the planets table, the report and the JSON, and on
// request how the system formed. The address holds the seed (and whether
// the formation is open), so that systems can be linked, bookmarked and
// visited again with back and forward.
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

  let orrery = null;
  let shownSeed = null;
  let fileUrls = [];
  let formationOpen = false;
  let formationSeed = null;  // whose formation the view holds
  let orbitsOpen = false;
  let shown = null;          // what the library made of the system shown
  let compareSeed = null;    // the seed shown beside it, if any

  function addressOf(seed) {
    return '#seed=' + seed + (formationOpen ? '&view=formation' : orbitsOpen ? '&view=orbits' : '') +
      (compareSeed !== null ? '&compare=' + compareSeed : '');
  }

  // The moment in 1970 to 2106 whose second names the seed: the first time
  // orrery wrote this system.
  function momentOf(seed) {
    return new Date(seed * 1000).toISOString().slice(0, 19).replace('T', ' ');
  }

  function say(field, message, text) {
    message.textContent = text;
    if (text) field.setAttribute('aria-invalid', 'true');
    else field.removeAttribute('aria-invalid');
  }

  function fileUrl(text, type) {
    const url = URL.createObjectURL(new Blob([text], { type }));
    fileUrls.push(url);
    return url;
  }

  // A box that scrolls sideways can be scrolled from the keyboard too.
  function reachScrollBoxes() {
    for (const box of system.querySelectorAll('.scroll')) {
      box.tabIndex = 0;
      box.setAttribute('role', 'region');
      box.setAttribute('aria-label', box.querySelector('table') ? 'Planets table' : 'Diagram');
    }
  }

  // Every piece comes from the library; the page only places it.
  function show(seed) {
    const s = orrery.showSystem(seed);
    byId('system-title').textContent = 'Planetary system of seed ' + seed;
    shown = s;
    byId('diagram').innerHTML = solarSystem.checked ? s.diagramWithSolarSystem : s.diagram;
    byId('orbits-view').innerHTML = s.orbits;
    window.orreryOrbits(byId('orbits-view'));
    byId('star').innerHTML = s.star;
    byId('planets').innerHTML = s.planets;
    byId('report').textContent = s.report;
    reachScrollBoxes();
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
    if (formationOpen) showFormation(seed);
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
    reachScrollBoxes();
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
  function showFormation(seed) {
    const f = orrery.showFormation(seed);
    const frame = document.createElement('iframe');
    frame.title = formationToggle.textContent;
    frame.addEventListener('load', () => fitFrame(frame));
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

  function setFormationOpen(open) {
    formationOpen = open;
    if (open) setOrbitsOpen(false);
    formationToggle.setAttribute('aria-expanded', String(open));
    formation.hidden = !open;
    if (open && shownSeed !== null && formationSeed !== shownSeed) showFormation(shownSeed);
  }

  // A new system the reader chose: a new entry in the history.
  function choose(seed) {
    if (location.hash !== addressOf(seed)) history.pushState(null, '', addressOf(seed));
    show(seed);
  }

  // The seed's text in the address, the view open (the formation or the
  // orbits) and the seed to compare with.
  function readAddress() {
    const hash = location.hash;
    if (!hash.startsWith('#seed=')) return null;
    const [first, ...rest] = hash.slice('#seed='.length).split('&');
    let text = first;
    let view = null;
    let compare = null;
    for (const pair of rest) {
      const [key, value] = pair.split('=');
      if (key === 'view' && (value === 'formation' || value === 'orbits')) view = value;
      else if (key === 'compare' && value !== undefined) compare = value;
      else text += '&' + pair;
    }
    try {
      text = decodeURIComponent(text);
    } catch (e) {
      // shown as it stands, with the message
    }
    return { text, open: view === 'formation', orbits: view === 'orbits', compare };
  }

  // The address decides, at the start and on back and forward. A bad seed
  // there is shown in the field with its message; the system shown stays.
  function followAddress() {
    const address = readAddress();
    if (address === null) {
      if (shownSeed === null) chooseNow(true);
      return;
    }
    const read = orrery.readSeed(address.text);
    if (!read.ok) {
      seedField.value = address.text;
      say(seedField, seedMessage, read.message);
      return;
    }
    let other = null;
    if (address.compare !== null) {
      const readOther = orrery.readSeed(address.compare);
      if (readOther.ok) other = readOther.first;
      else {
        compareField.value = address.compare;
        say(compareField, compareMessage, readOther.message);
      }
    }
    const compareChanged = other !== compareSeed;
    compareSeed = other;
    if (read.first !== shownSeed) {
      formationOpen = address.open;
      show(read.first);
    } else if (compareChanged) {
      showComparison();
    }
    setFormationOpen(address.open);
    setOrbitsOpen(address.orbits);
    if (address.orbits) orbits.scrollIntoView();
  }

  function utcNow() {
    return new Date().toISOString().slice(0, 19).replace('T', ' ');
  }

  // The system orrery would write in this second.
  function chooseNow(replacing) {
    const read = orrery.readMoment(utcNow());
    if (replacing) {
      history.replaceState(null, '', addressOf(read.first));
      show(read.first);
    } else {
      choose(read.first);
    }
  }

  function start(module) {
    orrery = module;
    byId('parts-style').textContent = orrery.partsStyle();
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
      reachScrollBoxes();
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
      history.pushState(null, '', addressOf(shownSeed));
    });
    byId('compare-off').addEventListener('click', () => {
      compareSeed = null;
      compareField.value = '';
      showComparison();
      history.pushState(null, '', addressOf(shownSeed));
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
