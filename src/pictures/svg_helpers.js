// What the pages' scripts share, put before each of them by the library
// (svg_helpers.h) inside one function with the script, so that the page
// gains no names: SVG elements made and emptied, and the reader's wish for
// less motion.
var NS = "http://www.w3.org/2000/svg";
var reduceQuery = window.matchMedia ? window.matchMedia("(prefers-reduced-motion: reduce)") : null;

// Does the reader ask for less motion?
function reduced() { return !!(reduceQuery && reduceQuery.matches); }

// An SVG element with these attributes, added to parent if one is given.
function el(name, attrs, parent) {
  var e = document.createElementNS(NS, name);
  for (var k in attrs) e.setAttribute(k, attrs[k]);
  if (parent) parent.appendChild(e);
  return e;
}

// Takes everything out of g.
function empty(g) { while (g.firstChild) g.removeChild(g.firstChild); }
