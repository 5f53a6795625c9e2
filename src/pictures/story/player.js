// The story's player. el(), empty() and reduced() are the pages' shared SVG
// helpers (svg_helpers.js), which the library puts before this script.
(function () {
  "use strict";
  var data = JSON.parse(document.getElementById("story-data").textContent);
  var steps = data.steps, N = steps.length, LAST = N + 1;
  var A = data.axis, LOG0 = Math.log10(A[0]), LOG1 = Math.log10(A[1]);
  // Shades by state (1 for dust plus 2 for gas), as the legend shows them.
  var FILL = data.fills, ROCK = data.rock, REACH = data.reach;
  var GIANT = "url(#story-giant-bands)", INK = "#1A1A1A";
  var HOLD = 2600;  // ms between steps while playing, at normal speed: time to read the caption

  function byId(id) { return document.getElementById(id); }
  var stage = byId("stage"), caption = byId("caption"), slider = byId("timeline");
  var playButton = byId("play"), speedSelect = byId("speed"), list = byId("steps");
  var items = list ? list.querySelectorAll("li[data-step]") : [];

  // The stage drawn wide, and narrower for smaller screens (kept in
  // templates until wanted), widest first. Each says from what width on
  // screen its words are readable, where it puts the axis's ends, the lane
  // and the disc's strip, and how large the words and bodies the player
  // draws are.
  var views = [byId("disc-view")];
  Array.prototype.forEach.call(document.querySelectorAll("template.stage-layout"), function (t) {
    if (t.content && t.content.firstElementChild) views.push(document.importNode(t.content.firstElementChild, true));
  });
  var view, LEFT, RIGHT, LANE, STRIP, NUMBER_FONT, NAME_FONT, BODY_SCALE, layer;
  function numbers(svg, name) { return svg.getAttribute(name).split(" ").map(Number); }
  function useView(svg) {
    view = svg;
    var axis = numbers(svg, "data-axis"), fonts = numbers(svg, "data-fonts");
    LEFT = axis[0];
    RIGHT = axis[1];
    LANE = Number(svg.getAttribute("data-lane"));
    STRIP = numbers(svg, "data-strip");
    NUMBER_FONT = fonts[0];
    NAME_FONT = fonts[1];
    BODY_SCALE = Number(svg.getAttribute("data-body-scale")) || 1;
    layer = { bands: byId("layer-bands"), tries: byId("layer-tries"),
              planets: byId("layer-planets"), body: byId("layer-body") };
  }
  useView(views[0]);

  function x(v) {
    if (!(v > A[0])) v = A[0];
    if (v > A[1]) v = A[1];
    return LEFT + (Math.log10(v) - LOG0) / (LOG1 - LOG0) * (RIGHT - LEFT);
  }
  // A disc's size follows its mass in Earth masses, by the cube root.
  function size(m) { return Math.min(26, 3 + 4 * Math.cbrt(Math.max(m, 0))) * BODY_SCALE; }
  function clamp(v, lo, hi) { return v < lo ? lo : v > hi ? hi : v; }
  function mix(a, b, u) { return a + (b - a) * u; }
  function mixLog(a, b, u) { return a > 0 && b > 0 ? Math.exp(mix(Math.log(a), Math.log(b), u)) : mix(a, b, u); }
  function ease(u) { return u * u * (3 - 2 * u); }

  function number(g, cx, y, text, opacity) {
    var t = el("text", { x: cx, y: y, "font-size": NUMBER_FONT, "text-anchor": "middle", "font-weight": "bold",
                         fill: INK, stroke: "#FFFFFF", "stroke-width": 4, "stroke-linejoin": "round",
                         "paint-order": "stroke", opacity: opacity }, g);
    t.textContent = text;
  }

  // The planet list and the disc after every step, replayed once: an
  // insert adds a planet at its place, a merge rewrites one.
  var lists = [[]], discs = [data.disc];
  steps.forEach(function (s, k) {
    var planets = lists[k].slice();
    if (s.f === 1) planets.splice(s.i, 0, { a: s.r[0], m: s.r[1], gg: s.r[2], n: s.r[3] });
    if (s.f === 2) planets[s.i] = { a: s.r[0], m: s.r[1], gg: planets[s.i].gg, n: s.r[3] };
    lists.push(planets);
    discs.push(s.f === 2 ? s.d : s.b);
  });
  lists.push(lists[N]);
  discs.push(discs[N]);

  // Each step's phases, in ms at normal speed.
  var timelines = steps.map(function (s) {
    var seg = {}, t = 0;
    function add(name, d) { seg[name] = [t, d]; t += d; }
    if (s.t.length) add("tries", 900);
    add("appear", 600);
    add("grow", Math.min(2600, 380 * s.g.length));
    add("clear", 800);
    if (s.f === 0) add("fade", 900);
    if (s.f === 1) add("settle", 700);
    if (s.f === 2) { add("move", 1100); add("regrow", Math.min(2000, 380 * s.h.length)); add("clear2", 800); add("settle", 600); }
    return { seg: seg, total: t };
  });
  function phase(k, name, t) {
    var p = timelines[k - 1].seg[name];
    return p ? clamp((t - p[0]) / p[1], 0, 1) : 0;
  }

  // Neighbouring bands in the same state are drawn as one, without a seam.
  function drawDisc(d, zone, glow) {
    empty(layer.bands);
    for (var i = 0; i + 2 < d.length;) {
      var j = i + 2;
      while (j + 2 < d.length && d[j + 1] === d[i + 1]) j += 2;
      var x0 = x(d[i]), x1 = x(d[j]);
      if (x1 - x0 >= 0.01)
        el("rect", { x: x0, y: STRIP[0], width: x1 - x0, height: STRIP[1] - STRIP[0], fill: FILL[d[i + 1]] }, layer.bands);
      i = j;
    }
    if (zone && glow > 0) {
      var a = x(zone[0]), b = x(zone[1]);
      el("rect", { x: a, y: STRIP[0] - 4, width: Math.max(b - a, 2), height: STRIP[1] - STRIP[0] + 8,
                   fill: "none", stroke: REACH, "stroke-width": 4, opacity: glow }, layer.bands);
    }
  }

  // A planet's number sits above it, or a row higher where it would touch
  // the number of a neighbour.
  function drawPlanet(p, at, opacity, labelOpacity, row) {
    var g = el("g", { "class": "planet", opacity: opacity }, layer.planets);
    var cx = x(at), r = size(p.m);
    el("circle", { cx: cx, cy: LANE, r: r, fill: p.gg ? GIANT : ROCK, stroke: INK, "stroke-width": 1.2 }, g);
    var y = row ? LANE - Math.max(r, 8) - 7 - (NUMBER_FONT + 2) * row : LANE - r - 7;
    if (p.n) number(g, cx, y, String(p.n), labelOpacity === undefined ? 1 : labelOpacity);
  }

  function drawPlanets(planets, skip) {
    empty(layer.planets);
    var shown = planets.filter(function (p, i) { return i !== skip; });
    shown.sort(function (a, b) { return a.a - b.a; });
    var rowEnds = [-1e9, -1e9, -1e9];
    shown.forEach(function (p) {
      var cx = x(p.a), half = 0.36 * NUMBER_FONT * String(p.n).length, row = 0;
      while (row < 2 && cx - half < rowEnds[row] + 4) row++;
      rowEnds[row] = cx + half;
      drawPlanet(p, p.a, 1, 1, row);
    });
  }

  // The growing body: its disc on the lane and, while it sweeps, its reach
  // over the lane and down onto the disc.
  function drawBody(at, m, gas, reach, opacity, name) {
    var g = el("g", { opacity: opacity }, layer.body);
    if (reach) {
      var a = x(reach[0]), b = Math.max(x(reach[1]), a + 2);
      el("rect", { x: a, y: STRIP[0], width: b - a, height: STRIP[1] - STRIP[0], fill: REACH, "fill-opacity": 0.28 }, g);
      el("path", { d: "M" + a + " " + LANE + "V" + STRIP[0] + "M" + b + " " + LANE + "V" + STRIP[0],
                   stroke: REACH, "stroke-width": 2, "stroke-dasharray": "6 4", fill: "none" }, g);
      el("rect", { x: a, y: LANE - 10, width: b - a, height: 20, rx: 10, fill: REACH, "fill-opacity": 0.3,
                   stroke: REACH, "stroke-width": 2.5 }, g);
    }
    var r = size(m);
    el("circle", { cx: x(at), cy: LANE, r: r + 2, fill: "none", stroke: REACH, "stroke-width": 3 }, g);
    el("circle", { cx: x(at), cy: LANE, r: r, fill: gas ? GIANT : ROCK, stroke: INK, "stroke-width": 1.5 }, g);
    if (name) {
      var t = el("text", { x: x(at), y: LANE + Math.max(r, 10) + NAME_FONT + 4, "font-size": NAME_FONT, "text-anchor": "middle",
                           "font-weight": "bold", fill: "#8E3B6E", stroke: "#FFFFFF", "stroke-width": 4,
                           "stroke-linejoin": "round", "paint-order": "stroke" }, g);
      t.textContent = name;
    }
    return g;
  }

  // Where a growth stands a fraction u of the way through its sweeps: the
  // reach widens from a point at the orbit, sweep by sweep.
  function growthAt(sweeps, at, startMass, u) {
    var f = u * sweeps.length, i = Math.min(Math.floor(f), sweeps.length - 1), v = ease(clamp(f - i, 0, 1));
    var from = i > 0 ? sweeps[i - 1] : [startMass, at, at, 0], to = sweeps[i];
    return { m: mixLog(Math.max(from[0], 1e-9), to[0], v), reach: [mixLog(from[1], to[1], v), mixLog(from[2], to[2], v)],
             gas: to[3] === 1 && (v > 0.5 || from[3] === 1) };
  }

  function drawTries(tries, u) {
    tries.forEach(function (d, i) {
      var start = (i / tries.length) * 0.6, o = u < start ? 0 : 1 - clamp((u - start) / 0.4, 0, 1);
      if (o <= 0) return;
      var cx = x(d), s = 7, cy = STRIP[0] - 16;
      el("path", { d: "M" + (cx - s) + " " + (cy - s) + "l" + 2 * s + " " + 2 * s + "m0 " + (-2 * s) + "l" + (-2 * s) + " " + 2 * s,
                   stroke: "#444444", "stroke-width": 2.5, opacity: o, fill: "none" }, layer.tries);
    });
  }

  // The finished system's diagram: on the stage at the end, else under its
  // heading (where the page without script has it, and where paper shows
  // it, whatever the step).
  var diagram = byId("finished-diagram"), diagramHome = diagram ? diagram.parentNode : null;
  var diagramNext = diagram ? diagram.nextSibling : null, printing = false;
  function placeDiagram(atEnd) {
    if (!diagram) return;
    var onStage = atEnd && !printing;
    if (onStage && diagram.parentNode !== stage) stage.insertBefore(diagram, view.nextSibling);
    if (!onStage && diagram.parentNode === stage) diagramHome.insertBefore(diagram, diagramNext);
  }

  // The stage at step k, t ms into its animation (Infinity: finished).
  function render(k, t) {
    stage.classList.toggle("at-end", k === LAST);
    placeDiagram(k === LAST);
    empty(layer.tries);
    empty(layer.body);
    if (k === 0 || k === LAST || t === Infinity) {
      drawDisc(discs[k]);
      drawPlanets(lists[k]);
      return;
    }
    var s = steps[k - 1], before = lists[k - 1], g = s.g, last = g[g.length - 1];
    if (s.t.length) drawTries(s.t, phase(k, "tries", t));
    var clear = phase(k, "clear", t), clear2 = phase(k, "clear2", t);
    if (clear2 > 0) drawDisc(s.d, [s.h[s.h.length - 1][1], s.h[s.h.length - 1][2]], 1 - clear2);
    else if (clear > 0) drawDisc(s.b, [last[1], last[2]], 1 - clear);
    else drawDisc(discs[k - 1]);

    var appear = phase(k, "appear", t);
    if (appear <= 0) { drawPlanets(before); return; }
    var grown = growthAt(g, s.a, 3.3e-10, phase(k, "grow", t));
    var reachShown = clear < 1 ? grown.reach : null;
    if (s.f === 0) {
      drawPlanets(before);
      var fade = phase(k, "fade", t);
      var body = drawBody(s.a, grown.m, grown.gas, reachShown, (1 - fade) * ease(appear), "nucleus");
      if (fade > 0) {
        var cx = x(s.a);
        el("path", { d: "M" + (cx - 10) + " " + (LANE - 10) + "l20 20m0-20l-20 20", stroke: "#D55E00", "stroke-width": 4 }, body);
      }
      return;
    }
    if (s.f === 1) {
      drawPlanets(before);
      var settle = phase(k, "settle", t);
      if (settle > 0) {
        empty(layer.body);
        drawPlanet({ m: s.r[1], gg: s.r[2], n: s.r[3] }, s.a, 1, settle);
      } else {
        drawBody(s.a, grown.m, grown.gas, reachShown, ease(appear), "nucleus");
      }
      return;
    }
    // A merge: the body and the planet it ran into meet at the new distance,
    // become one, and the one sweeps again.
    var move = ease(phase(k, "move", t)), q = s.q;
    if (move <= 0) {
      drawPlanets(before);
      drawBody(s.a, grown.m, grown.gas, reachShown, ease(appear), "nucleus");
      return;
    }
    // The planet it ran into keeps its number throughout.
    var meet = s.r[0], moved = before.slice();
    if (move < 1) {
      moved[s.i] = { a: mixLog(q[0], meet, move), m: q[1], gg: q[2], n: q[3] };
      drawPlanets(moved);
      drawBody(mixLog(s.a, meet, move), last[0], last[3] === 1, null, 1, "collision");
      return;
    }
    var regrown = growthAt(s.h, meet, q[1] + last[0], phase(k, "regrow", t));
    var settled = phase(k, "settle", t) > 0;
    moved[s.i] = { a: meet, m: settled ? s.r[1] : regrown.m, gg: q[2], n: q[3] };
    drawPlanets(moved);
    if (!settled) drawBody(meet, regrown.m, q[2] === 1, clear2 < 1 ? regrown.reach : null, 1, "merged");
  }

  // Counters and words for step k.
  function describe(k, t) {
    var planets = lists[k].length;
    if (k > 0 && k < LAST && t !== Infinity && phase(k, "settle", t) <= 0) planets = lists[k - 1].length;
    byId("hud-step").textContent = String(k);
    byId("hud-pass").textContent = String(k === 0 ? 0 : k === LAST ? data.passes : steps[k - 1].p);
    byId("hud-planets").textContent = String(planets);
  }
  var current = -1;
  function tell(k) {
    if (k === current) return;
    current = k;
    if (items[k]) caption.textContent = items[k].textContent;
    for (var i = 0; i < items.length; i++) items[i].classList.toggle("current", i === k);
    if (items[k] && list.scrollHeight > list.clientHeight)
      list.scrollTop = Math.max(0, items[k].offsetTop - list.clientHeight / 3);
    slider.value = String(k);
    slider.setAttribute("aria-valuetext", "Step " + k + " of " + LAST);
  }

  var pos = 0, playing = false, speed = 1, anim = null, frameId = 0, holdId = 0;

  function show(k, t) {
    pos = k;
    render(k, t);
    describe(k, t);
    tell(k);
  }
  // The step in the address, so that it can be linked; and said to a page
  // that shows this one in a frame, so that its own address can follow.
  function remember() {
    try { history.replaceState(null, "", pos === LAST ? "#end" : "#step-" + pos); } catch (e) { /* a page without history */ }
    window.dispatchEvent(new CustomEvent("storystep", { detail: pos }));
  }
  function stopAnimation() {
    if (frameId) cancelAnimationFrame(frameId);
    frameId = 0;
    anim = null;
    clearTimeout(holdId);
    holdId = 0;
  }
  function goTo(k) {
    stopAnimation();
    show(clamp(k, 0, LAST), Infinity);
    remember();
  }
  function finished() {
    anim = null;
    frameId = 0;
    show(pos, Infinity);
    remember();
    if (!playing) return;
    if (pos >= LAST) { setPlaying(false); return; }
    holdId = setTimeout(function () { holdId = 0; advance(); }, HOLD / speed);
  }
  function frame(now) {
    frameId = 0;
    if (!anim) return;
    anim.elapsed += Math.min(now - anim.last, 100) * speed;
    anim.last = now;
    if (anim.elapsed >= anim.total) { finished(); return; }
    render(pos, anim.elapsed);
    describe(pos, anim.elapsed);
    frameId = requestAnimationFrame(frame);
  }
  function advance() {
    if (pos >= LAST) return;
    var k = pos + 1;
    if (k === LAST || reduced()) { show(k, Infinity); finished(); return; }
    show(k, 0);
    anim = { elapsed: 0, last: performance.now(), total: timelines[k - 1].total };
    frameId = requestAnimationFrame(frame);
  }
  function setPlaying(on) {
    playing = on;
    playButton.querySelector(".words").textContent = on ? "Pause" : "Play";
    playButton.querySelector("path").setAttribute("d", on ? "M3 2h4v12H3zM9 2h4v12H9z" : "M3 2v12l11-6z");
    playButton.setAttribute("aria-pressed", on ? "true" : "false");
    playButton.setAttribute("aria-label", on ? "Pause" : "Play");
    playButton.title = (on ? "Pause" : "Play") + " (Space)";
    if (!on) {
      clearTimeout(holdId);
      holdId = 0;
      if (frameId) { cancelAnimationFrame(frameId); frameId = 0; }
      return;
    }
    if (anim) { anim.last = performance.now(); frameId = requestAnimationFrame(frame); return; }
    if (pos >= LAST) show(0, Infinity);
    advance();
  }
  function stepOn() {
    setPlaying(false);
    if (anim) { stopAnimation(); show(pos, Infinity); remember(); return; }
    advance();
  }
  function stepBack() {
    setPlaying(false);
    goTo(pos - 1);
  }
  function changeSpeed(by) {
    var i = clamp(speedSelect.selectedIndex + by, 0, speedSelect.options.length - 1);
    speedSelect.selectedIndex = i;
    speed = Number(speedSelect.value) || 1;
  }

  playButton.addEventListener("click", function () { setPlaying(!playing); });
  byId("forward").addEventListener("click", stepOn);
  byId("back").addEventListener("click", stepBack);
  byId("to-start").addEventListener("click", function () { setPlaying(false); goTo(0); });
  byId("to-end").addEventListener("click", function () { setPlaying(false); goTo(LAST); });
  speedSelect.addEventListener("change", function () { speed = Number(speedSelect.value) || 1; });
  slider.addEventListener("input", function () { setPlaying(false); goTo(Number(slider.value)); });
  Array.prototype.forEach.call(items, function (li) {
    li.tabIndex = 0;
    li.addEventListener("click", function () { setPlaying(false); goTo(Number(li.getAttribute("data-step"))); });
    li.addEventListener("keydown", function (e) {
      if (e.key === "Enter") { setPlaying(false); goTo(Number(li.getAttribute("data-step"))); }
    });
  });
  document.addEventListener("keydown", function (e) {
    if (e.ctrlKey || e.altKey || e.metaKey) return;
    var tag = e.target && e.target.tagName ? e.target.tagName.toLowerCase() : "";
    if (tag === "input" || tag === "select" || tag === "textarea") return;
    if (tag === "button" && (e.key === " " || e.key === "Enter")) return;  // the button's own click
    if (tag === "li" && e.key === "Enter") return;
    var handled = true;
    switch (e.key) {
      case " ": case "k": setPlaying(!playing); break;
      case "ArrowRight": case "l": stepOn(); break;
      case "ArrowLeft": case "j": stepBack(); break;
      case "Home": setPlaying(false); goTo(0); break;
      case "End": setPlaying(false); goTo(LAST); break;
      case "+": case "=": changeSpeed(1); break;
      case "-": case "_": changeSpeed(-1); break;
      default: handled = false;
    }
    if (handled) e.preventDefault();
  });

  // A link to a step (#step-12, #end) opens the page there; a link to a
  // step the story does not have says so under the caption (its words cut
  // short), and opens the nearest there is.
  var stepNote = document.getElementById("step-note");
  function fromHash() {
    var h = location.hash, m = /^#step-(\d+)$/.exec(h), k = null, note = "";
    if (h === "#end") k = LAST;
    else if (m) {
      k = clamp(Number(m[1]), 0, LAST);
      if (Number(m[1]) > LAST)
        note = "There is no step " + (m[1].length > 12 ? m[1].slice(0, 12) + "\u2026" : m[1]) +
          ": the story has steps 0 to " + LAST + ". Its end is shown.";
    } else if (/^#step/.test(h)) {
      var said = h.slice(1);
      note = "'" + (said.length > 40 ? said.slice(0, 40) + "\u2026" : said) +
        "' is not a step: a link names one as #step-0 to #step-" + LAST + ", or #end.";
    }
    if (stepNote) { stepNote.textContent = note; stepNote.hidden = note === ""; }
    return k;
  }
  window.addEventListener("hashchange", function () {
    var k = fromHash();
    if (k !== null && k !== pos) { setPlaying(false); goTo(k); }
  });

  // The widest stage readable at the stage's width (the narrowest where
  // none is), drawn again where it changes.
  function fit() {
    var width = stage.clientWidth;
    if (!width) return;
    var wanted = views[views.length - 1];
    for (var i = views.length - 1; i >= 0; i--)
      if (width >= Number(views[i].getAttribute("data-from"))) wanted = views[i];
    if (wanted === view) return;
    stage.replaceChild(wanted, view);
    useView(wanted);
    render(pos, anim ? anim.elapsed : Infinity);
  }
  window.addEventListener("resize", fit);

  // On paper the diagram goes under its heading, and comes back after.
  function setPrinting(on) {
    printing = on;
    placeDiagram(pos === LAST);
  }
  var printQuery = window.matchMedia ? window.matchMedia("print") : null;
  printing = !!(printQuery && printQuery.matches);
  if (printQuery && printQuery.addEventListener)
    printQuery.addEventListener("change", function () { setPrinting(printQuery.matches); });
  window.addEventListener("beforeprint", function () { setPrinting(true); });
  window.addEventListener("afterprint", function () { setPrinting(!!(printQuery && printQuery.matches)); });

  var start = fromHash();
  fit();
  show(start === null ? 0 : start, Infinity);
})();
