// The story page's player: its look and its script. The script draws each
// step's nucleus, reach, disc and planets over the stage the page lays out,
// from the numbers the page carries; the words of every step are the page's
// own list items, so the player and the text never disagree.
#include "pictures/story/story.h"
#include "pictures/svg_helpers.h"

namespace orrery::story {
namespace {

// Well formed as XML too, like the system page's.
constexpr char STYLE[] = R"(
:root { color-scheme: light; }
body { margin: 0; background: #FFFFFF; color: #1A1A1A;
  font: 17px/1.5 'DejaVu Sans', 'Segoe UI', Roboto, 'Helvetica Neue', Arial, sans-serif; }
main { max-width: 1280px; margin: 0 auto; padding: 12px 20px 24px; }
h1 { font-size: 1.65em; margin: 0.2em 0 0.3em; }
h2 { font-size: 1.3em; margin: 1.6em 0 0.5em; }
p.lead { margin: 0 0 0.8em; max-width: 72em; color: #333333; }
.note { background: #FFF6D8; padding: 0.5em 0.8em; border-left: 4px solid #E69F00; }
.player { display: none; }
html.js .player { display: block; }
.hud { display: flex; flex-wrap: wrap; gap: 0.4em 2.2em; font-size: 1.25em; margin: 0.3em 0 0.5em; }
.hud b { font-variant-numeric: tabular-nums; }
.stage { border: 1px solid #CFCFCF; border-radius: 6px; overflow: hidden; background: #FFFFFF; }
.stage #disc-view { display: block; width: 100%; height: auto; }
.stage.at-end #disc-view, .stage.at-end #stage-legend { display: none; }
/* The legend is the page's text, so that it wraps to the screen. */
#stage-legend { list-style: none; display: flex; flex-wrap: wrap; gap: 0.3em 1.8em; margin: 0;
  padding: 0.3em 1.4em 0.8em; }
#stage-legend li { display: flex; align-items: center; gap: 0.45em; }
#stage-legend svg { flex: none; }
/* With script the finished system's diagram shows on the stage at the end;
   under its heading it waits. */
html.js #finished-diagram { display: none; }
html.js .stage #finished-diagram { display: block; }
.stage #finished-diagram figcaption { padding: 0 0.8em 0.6em; }
.caption { font-size: 1.2em; line-height: 1.5; min-height: 4.6em; margin: 0.6em 0; padding: 0.55em 0.9em;
  background: #F2F6FA; border-left: 6px solid #0072B2; }
.step-note { margin: 0.4em 0; padding: 0.4em 0.8em; border-left: 4px solid #D55E00; background: #F4F4F4;
  overflow-wrap: anywhere; }
.step-note[hidden] { display: none; }
.controls { display: flex; flex-wrap: wrap; gap: 0.5em; align-items: center; }
.controls button { font: inherit; display: inline-flex; align-items: center; gap: 0.45em; padding: 0.4em 0.9em;
  border: 1px solid #5A5A5A; border-radius: 6px; background: #FFFFFF; color: #1A1A1A; cursor: pointer; }
.controls button:hover { background: #E8F1F8; }
.controls button svg { flex: none; }
.controls #play { background: #0072B2; border-color: #0072B2; color: #FFFFFF; min-width: 7.2em; }
.controls #play:hover { background: #005A8C; }
.controls .speed { margin-left: 1em; }
.controls select { font: inherit; padding: 0.3em; }
button:focus-visible, select:focus-visible, input:focus-visible, li:focus-visible {
  outline: 3px solid #D55E00; outline-offset: 2px; }
.timeline { display: flex; align-items: center; gap: 0.8em; margin: 0.7em 0 0.2em; }
.timeline input { flex: 1; accent-color: #0072B2; }
.keys { color: #555555; font-size: 0.9em; margin: 0.2em 0 0; }
.scroll { overflow-x: auto; -webkit-overflow-scrolling: touch; }
figure { margin: 0; }
figure svg { display: block; width: 100%; height: auto; }
#finished-diagram svg { min-width: 720px; }
figcaption { color: #444444; font-size: 0.9em; margin-top: 0.4em; }
ul.planets { list-style: none; padding-left: 0; columns: 2 24em; column-gap: 3em; font-variant-numeric: tabular-nums; }
#steps { padding-left: 2.6em; }
#steps li { margin: 0.3em 0; padding: 0.15em 0.3em; }
html.js #steps { position: relative; max-height: 24em; overflow-y: auto; border: 1px solid #D8D8D8;
  border-radius: 6px; padding: 0.4em 0.6em 0.4em 3.2em; }
html.js #steps li { cursor: pointer; }
html.js #steps li:hover { background: #F2F6FA; }
#steps li.current { background: #FFF0B8; }
footer { margin-top: 2em; color: #666666; font-size: 0.85em; }
@media (max-width: 700px) { body { font-size: 15px; } main { padding: 8px; } .controls .words { display: none; } }
/* On paper: no player, whose buttons and slider do nothing there; the
   finished system under its heading (the player puts it there), its planets
   and every step, whole. */
@media print {
  @page { margin: 14mm 12mm; }
  body { font-size: 10.5pt; }
  main { max-width: none; padding: 0; }
  .hud, .caption, .step-note, .controls, .timeline, .keys, .note { display: none !important; }
  .stage { border: 0; overflow: visible; }
  .stage #disc-view, #stage-legend { display: none; }
  html.js #finished-diagram { display: block; }
  figure svg, #finished-diagram svg { width: 100%; min-width: 0; max-width: 100%; }
  .scroll { overflow: visible; }
  figure { break-inside: avoid; }
  h1, h2 { break-after: avoid; }
  html.js #steps { max-height: none; overflow: visible; border: 0; padding: 0 0 0 2.6em; }
  #steps li { break-inside: avoid; }
  #steps li.current { background: none; }
  ul.planets { columns: 2 20em; }
}
@media (prefers-reduced-motion: reduce) { * { transition: none !important; animation: none !important; } }
)";

// The script is player.js beside this file, put here as a string when the
// library is built (cmake/embed_text.cmake). Kept free of the three
// characters that would end an XML character-data section, so that the page
// stays well formed.
constexpr char SCRIPT[] =
#include "pictures/story/player.js.inc"
    ;

static_assert(std::string_view(SCRIPT).find("]]>") == std::string_view::npos);
static_assert(std::string_view(STYLE).find("]]>") == std::string_view::npos);

}  // namespace

std::string_view player_style() { return STYLE; }
// After a line break, as the page's opening of character data wants it, and
// with the SVG helpers it shares with the orbit view before it.
std::string player_script() { return "\n" + svg::with_svg_helpers(SCRIPT); }

}  // namespace orrery::story
