// The orbit view: each planet on its ellipse round the star, moving as
// Kepler's laws say. The values (distance, eccentricity, year, the orbit's
// angles in space, look) are the library's, in the view's JSON; this script
// only finds where each planet is at a moment, by the library's own rules
// (include/orrery/orbit_in_space.h), and draws it there, seen from above the
// system's reference plane or from lower down, as far as its edge, where
// the orbits' tilts show. el(), empty(), reduced() and reduceQuery are the
// pages' shared SVG helpers (svg_helpers.js), which the library puts before
// this script.
(function () {
  "use strict";
  var R = 380;                                   // the view's radius, in its own units
  var TURN = 2 * Math.PI;
  var SEGMENTS = 240;                            // straight pieces of a drawn orbit
  var DAYS_PER_YEAR = 365.25;

  // Kepler's equation M = E - e sin E solved for the eccentric anomaly E,
  // M in [-pi, pi], as the library solves it: Newton's method from
  // min(|M| + e, pi), where the steps go down to the root without passing
  // it, until a step no longer lowers E.
  function eccentricAnomaly(M, e) {
    var negative = M < 0, m = negative ? -M : M;
    if (!(m > 0)) return M;
    var E = Math.min(m + e, Math.PI);
    for (var i = 0; i < 64; i++) {
      var next = E - (E - e * Math.sin(E) - m) / (1 - e * Math.cos(E));
      if (!(next < E)) break;
      E = next;
    }
    return negative ? -E : E;
  }

  // The orbit's plane turned into the system's frame: p points to the
  // periapsis, q a quarter turn on in the direction of motion.
  function turning(p) {
    var ci = Math.cos(p.i), si = Math.sin(p.i), cn = Math.cos(p.node), sn = Math.sin(p.node);
    var cw = Math.cos(p.peri), sw = Math.sin(p.peri);
    return { p: [cw * cn - sw * ci * sn, cw * sn + sw * ci * cn, sw * si],
             q: [-sw * cn - cw * ci * sn, -sw * sn + cw * ci * cn, cw * si] };
  }

  // The point of the orbit at eccentric anomaly E, AU, in the system's frame.
  function pointAt(p, turn, E) {
    var u = p.a * (Math.cos(E) - p.e), v = p.a * Math.sqrt((1 - p.e) * (1 + p.e)) * Math.sin(E);
    return [u * turn.p[0] + v * turn.q[0], u * turn.p[1] + v * turn.q[1], u * turn.p[2] + v * turn.q[2]];
  }

  // Where planet p (the view's values of one planet) is t days from the
  // epoch, [x, y, z] in AU: its mean anomaly goes round once a year from
  // the one drawn for the epoch.
  function positionAt(p, t, turn) {
    var turns = t / p.year;
    var M = p.m0 + TURN * (turns - Math.round(turns));
    if (M > Math.PI) M -= TURN;
    if (M < -Math.PI) M += TURN;
    return pointAt(p, turn || turning(p), eccentricAnomaly(M, p.e));
  }

  // A point of the view's space (its units, the star at the origin) seen
  // from elevation degrees above the reference plane: [x, y] on the screen,
  // y downwards.
  function project(x, y, z, elevation) {
    var b = elevation * Math.PI / 180;
    var up = elevation === 90 ? y : y * Math.sin(b) + z * Math.cos(b);
    return [x, -up];
  }

  // How the view is seen, in words for its label.
  function seenFrom(elevation) {
    if (elevation === 90) return "from above";
    if (elevation === 0) return "from the side, along the system's plane";
    return "from " + elevation + " degrees above the system's plane";
  }

  function start(view) {
    if (view.getAttribute("data-started") === "true") return;
    var source = view.querySelector(".orbit-data");
    if (!source) return;
    view.setAttribute("data-started", "true");
    var data = JSON.parse(source.textContent);
    function q(selector) { return view.querySelector(selector); }
    var stage = q(".orbit-stage"), controls = q(".orbit-controls"), playButton = q(".orbit-play");
    var speedSelect = q(".orbit-speed"), years = q(".orbit-years"), edge = q(".orbit-edge");
    var tiltSelect = q(".orbit-tilt"), heightBox = q(".orbit-heights");
    var zoneLayer = q(".orbit-zone"), pathLayer = q(".orbit-paths"), planetLayer = q(".orbit-planets");
    var notes = view.querySelectorAll(".orbit-scale-note");
    var radios = view.querySelectorAll("input[name=orbit-scale]");
    q(".orbit-needs-script").hidden = true;
    controls.hidden = false;
    q(".orbit-frame").hidden = false;
    q(".orbit-keys").hidden = false;

    var t = 0, playing = false, frameId = 0, last = 0;
    var speed = Number(speedSelect.value) || 1;
    var scale = data.scale;
    // The view's height above the reference plane, in degrees (90: from
    // above, 0: along the plane), and how many times the heights above or
    // below the plane are drawn.
    var elevation = tiltSelect ? Number(tiltSelect.value) : 90;
    var heights = heightBox && heightBox.checked ? data.heights : 1;

    var bodies = data.planets.map(function (p) {
      var g = el("g", { "class": "orbit-planet", "data-planet": p.n }, null);
      el("circle", { r: p.r, fill: p.fill, stroke: "#1A1A1A", "stroke-width": 1.2 }, g);
      if (p.water) {
        var ring = Math.max(2.5, p.r * 0.32);
        el("circle", { r: Math.max(p.r - ring / 2, ring / 2), fill: "none", stroke: data.ocean,
                       "stroke-width": ring }, g);
      }
      var label = el("text", { y: -p.r - 6, "font-size": 19, "text-anchor": "middle", "font-weight": "bold",
                               fill: "#1A1A1A", stroke: "#FFFFFF", "stroke-width": 4, "stroke-linejoin": "round",
                               "paint-order": "stroke" }, g);
      label.textContent = String(p.n);
      return { p: p, g: g, label: label, turn: turning(p) };
    });
    // Smaller discs in front, so that a giant never hides a small world.
    bodies.slice().sort(function (u, v) { return v.p.r - u.p.r; })
      .forEach(function (body) { planetLayer.appendChild(body.g); });

    // A distance from the star, in AU, as drawn: in proportion on the
    // linear scale, as its cube root on the compressed one.
    function drawn(d) {
      if (scale === "linear") return R * d / data.linear;
      return R * Math.pow(d / data.compressed, data.power);
    }
    // A point in space (AU) as the view shows it: on the compressed scale
    // its distance from the star (in space) drawn as the cube root, its
    // direction kept; its height above the plane stretched when asked;
    // then seen from the view's elevation, turned about the x axis: from
    // above, y points up the screen; from the side, z does.
    function place(xyz) {
      var d = Math.sqrt(xyz[0] * xyz[0] + xyz[1] * xyz[1] + xyz[2] * xyz[2]);
      if (!(d > 0)) return [0, 0];
      var s = drawn(d) / d;
      return project(xyz[0] * s, xyz[1] * s, xyz[2] * s * heights, elevation);
    }
    function round(v) { return Math.round(v * 100) / 100; }

    function drawOrbits() {
      empty(zoneLayer);
      empty(pathLayer);
      var inner = drawn(data.ecosphere[0]), outer = drawn(data.ecosphere[1]);
      // The ecosphere lies in the plane: seen from lower down, its circles
      // are ellipses, and from the side a line (not drawn).
      var squash = Math.sin(elevation * Math.PI / 180);
      if (outer > inner && inner < 2 * R && round(squash) > 0) {
        var ring = "";
        [outer, inner].forEach(function (r) {
          var h = r * squash;
          ring += "M" + round(-r) + " 0a" + round(r) + " " + round(h) + " 0 1 0 " + round(2 * r) + " 0a" + round(r) +
                  " " + round(h) + " 0 1 0 " + round(-2 * r) + " 0Z";
        });
        el("path", { d: ring, fill: data.zone, "fill-rule": "evenodd" }, zoneLayer);
      }
      bodies.forEach(function (body) {
        var d = "";
        for (var i = 0; i <= SEGMENTS; i++) {
          var xy = place(pointAt(body.p, body.turn, TURN * i / SEGMENTS));
          d += (i ? "L" : "M") + round(xy[0]) + " " + round(xy[1]);
        }
        el("path", { d: d + "Z", fill: "none", stroke: "#8A8A8A", "stroke-width": 1.5 }, pathLayer);
      });
      for (var i = 0; i < notes.length; i++) notes[i].hidden = notes[i].getAttribute("data-scale") !== scale;
      for (var j = 0; j < radios.length; j++) radios[j].checked = radios[j].value === scale;
      if (edge) edge.textContent = (scale === "linear" ? "Linear scale" : "Compressed scale") +
        (heights !== 1 ? ", heights \u00D7" + heights : "");
      stage.setAttribute("aria-label", stage.getAttribute("aria-label").replace(/, seen .*$/, ", seen " +
        seenFrom(elevation) + (heights !== 1 ? ", heights above the plane drawn " + heights + " times" : "")));
      view.setAttribute("data-elevation", String(elevation));
    }
    function drawPlanets() {
      bodies.forEach(function (body) {
        var xy = place(positionAt(body.p, t, body.turn));
        body.g.setAttribute("transform", "translate(" + round(xy[0]) + " " + round(xy[1]) + ")");
      });
      years.textContent = (t / DAYS_PER_YEAR).toFixed(2);
    }

    function frame(now) {
      frameId = 0;
      // A view taken off the page (another system shown) stops for good.
      if (!playing || !view.isConnected) return;
      // Time stands still while the view is out of sight (a closed section).
      if (stage.getClientRects().length) {
        t += Math.min(now - last, 100) / 1000 * speed;
        drawPlanets();
      }
      last = now;
      frameId = requestAnimationFrame(frame);
    }
    function setPlaying(on) {
      playing = on;
      playButton.textContent = on ? "Pause" : "Play";
      playButton.setAttribute("aria-pressed", on ? "true" : "false");
      view.setAttribute("data-playing", on ? "true" : "false");
      if (frameId) { cancelAnimationFrame(frameId); frameId = 0; }
      if (on) { last = performance.now(); frameId = requestAnimationFrame(frame); }
    }
    function changeSpeed(by) {
      var i = Math.max(0, Math.min(speedSelect.options.length - 1, speedSelect.selectedIndex + by));
      speedSelect.selectedIndex = i;
      speed = Number(speedSelect.value) || 1;
    }
    function setScale(s) {
      scale = s;
      drawOrbits();
      drawPlanets();
    }
    function setElevation(degrees) {
      elevation = degrees;
      if (tiltSelect) tiltSelect.value = String(degrees);
      drawOrbits();
      drawPlanets();
    }
    function nextElevation() {
      if (!tiltSelect) return;
      setElevation(Number(tiltSelect.options[(tiltSelect.selectedIndex + 1) % tiltSelect.options.length].value));
    }
    function reset() {
      t = 0;
      drawPlanets();
    }

    playButton.addEventListener("click", function () { setPlaying(!playing); });
    q(".orbit-reset").addEventListener("click", reset);
    speedSelect.addEventListener("change", function () { speed = Number(speedSelect.value) || 1; });
    if (tiltSelect) tiltSelect.addEventListener("change", function () { setElevation(Number(tiltSelect.value)); });
    if (heightBox) heightBox.addEventListener("change", function () {
      heights = heightBox.checked ? data.heights : 1;
      drawOrbits();
      drawPlanets();
    });
    Array.prototype.forEach.call(radios, function (radio) {
      radio.addEventListener("change", function () { if (radio.checked) setScale(radio.value); });
    });
    view.addEventListener("keydown", function (e) {
      if (e.ctrlKey || e.altKey || e.metaKey) return;
      var tag = e.target && e.target.tagName ? e.target.tagName.toLowerCase() : "";
      if (tag === "select" || (tag === "input" && e.key.length > 1)) return;
      if ((tag === "button" || tag === "input") && (e.key === " " || e.key === "Enter")) return;
      var handled = true;
      switch (e.key) {
        case " ": case "k": case "K": setPlaying(!playing); break;
        case "+": case "=": changeSpeed(1); break;
        case "-": case "_": changeSpeed(-1); break;
        case "l": case "L": setScale("linear"); break;
        case "c": case "C": setScale("compressed"); break;
        case "v": case "V": nextElevation(); break;
        case "Home": reset(); break;
        default: handled = false;
      }
      if (handled) e.preventDefault();
    });
    // A reader who asks for less motion gets none until they press Play.
    if (reduceQuery && reduceQuery.addEventListener)
      reduceQuery.addEventListener("change", function () { if (reduced()) setPlaying(false); });

    // The words keep 11 pixels or more however narrow the view is drawn,
    // as the diagram's do: a phone's narrow stage gets larger numbers in the
    // picture's own units.
    function fitWords() {
      var width = stage.getBoundingClientRect().width;
      if (!width) return;
      // Rounded up, so that the words are never a hair under 11 pixels.
      var least = Math.ceil(11 * 800 / width * 100) / 100;
      bodies.forEach(function (body) {
        var size = Math.max(19, least);
        body.label.setAttribute("font-size", size);
        body.label.setAttribute("y", round(-body.p.r - 6 * size / 19));
      });
      if (edge) edge.setAttribute("font-size", Math.max(15, least));
    }
    if (window.ResizeObserver) new ResizeObserver(fitWords).observe(stage);
    else window.addEventListener("resize", fitWords);

    drawOrbits();
    drawPlanets();
    fitWords();
    setPlaying(!reduced() && bodies.length > 0);
  }

  window.orreryOrbits = function (root) {
    var views = (root || document).querySelectorAll(".orbit-view");
    for (var i = 0; i < views.length; i++) start(views[i]);
  };
  // Where a planet of a view's values is at t days, [x, y, z] in AU: what the
  // view draws, for a reader's script and for the tests that hold it to the
  // library's positions.
  window.orreryOrbits.positionAt = function (p, t) { return positionAt(p, t); };
  // Where a point of the view's space is drawn seen from elevation degrees
  // above the plane: what the view does to every point it draws.
  window.orreryOrbits.project = function (xyz, elevation) { return project(xyz[0], xyz[1], xyz[2], elevation); };
  window.orreryOrbits(document);
})();
