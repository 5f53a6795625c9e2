// The statistics drawn: five plots of the distributions over many systems
// and the page that shows them beside the summary. The plots read the
// statistics' histograms and grids; a crowded scatter plot becomes a density
// plot.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include <orrery/stats.h>

#include "pictures/palette_and_bodies.h"
#include "pictures/plot.h"
#include "pictures/xml.h"
#include "statistics/counts.h"
#include "statistics/spans.h"
#include "math/correctly_rounded.h"

namespace orrery {

using namespace svg;

namespace {

// Width of every SVG in pixels. index_html gives each img the same 960.
constexpr double PLOT_WIDTH = 960;
// Leaves room on the left for the y axis's labels; the title starts 70 pixels further left, at x
// 48.
constexpr double PLOT_LEFT = 118;
// The data area ends 36 pixels short of the right edge, at x 924, so the area is 806 pixels wide.
constexpr double PLOT_RIGHT = PLOT_WIDTH - 36;
constexpr double TITLE_FONT = 24;
constexpr double FONT = 17;
// Height of the data area only. PlotFrame adds the title and legend above it and the axes below
// it.
constexpr double PLOT_HEIGHT = 400;  // of the data area

// Density plots shade a cell by how many points fall in it, in SHADE_LEVELS
// steps on a logarithmic scale: one point is the palest step, the fullest
// cell the darkest.
constexpr int SHADE_LEVELS = 6;

// Rises linearly from 0.18 at level 0 to 1.0 at the top level. With 6 levels each step adds 0.164;
// with the legend's 3 levels the steps are 0.18, 0.59 and 1.0.
double shade_opacity(int level, int levels) { return 0.18 + 0.82 * double(level) / double(levels - 1); }

// A cell's share on a log scale: t is log(count) / log(fullest), so one point gives t 0 and the
// fullest cell gives t 1. For example, with fullest 1000 and count 30, t is 3.40 / 6.91 = 0.49,
// and floor(0.49 * 6) gives level 2.
int shade_level(std::uint64_t count, std::uint64_t fullest) {
    // When the fullest cell holds one point, every cell gets the darkest level. This also avoids
    // dividing by log(1), which is 0.
    if (fullest <= 1) return SHADE_LEVELS - 1;
    const double t = math::cr_log(double(count)) / math::cr_log(double(fullest));
    // t equal to 1 would give level 6, one past the last, so the result is clamped to 0 to 5.
    return std::clamp(static_cast<int>(std::floor(t * SHADE_LEVELS)), 0, SHADE_LEVELS - 1);
}

// Rectangles of one colour, grouped by shade into one path each: a few
// bytes per cell, however many points they stand for.
struct ShadedCells {
    // One path per level, so a cell's shade comes from the fill-opacity of the path it joins.
    std::string paths[SHADE_LEVELS];
    // Draws a rectangle with relative moves: M to the corner, then across, down, back and closed.
    // The negated comparisons drop empty and inverted rectangles, and also any whose edge is NaN.
    void add(int level, double x0, double y0, double x1, double y1) {
        if (!(x1 > x0) || !(y1 > y0)) return;
        std::string& d = paths[level];
        d += "M" + svg_num(x0) + " " + svg_num(y0) + "h" + svg_num(x1 - x0) + "v" + svg_num(y1 - y0) + "h" +
             svg_num(x0 - x1) + "z";
    }
    // Levels with no cells write no path. The colour sits on the group and the opacity on each
    // path.
    void write(XmlWriter& w, const char* colour) const {
        w.open("g", {{"fill", colour}});
        for (int i = 0; i < SHADE_LEVELS; ++i)
            if (!paths[i].empty())
                w.empty("path", {{"d", paths[i]}, {"fill-opacity", svg_num(shade_opacity(i, SHADE_LEVELS), 2)}});
        w.close();
    }
};

// One legend entry: its icon is drawn by the caller at (x, row_y).
struct LegendEntry {
    // Chooses which icon begin draws before the entry's text.
    enum Icon { bar, dot, dashed_line, solid_line, shades } icon;
    std::string colour;
    std::string text;
};

// The frame every plot shares: title, legend rows, data area, axes below.
class PlotFrame {
public:
    // Places the legend entries from y 58 in rows between the plot's side edges, giving each icon
    // a slot 30 wide. The data area then starts 18 below the legend, or at 76 with no legend, and
    // the total height adds twice the font plus 48 below it. With no legend: top 76, bottom 476,
    // height 558.
    PlotFrame(std::string title, std::vector<LegendEntry> legend) : title_(std::move(title)), legend_(std::move(legend)) {
        LegendLayout layout(PLOT_LEFT, PLOT_RIGHT, 58, FONT);
        for (const LegendEntry& e : legend_) {
            // row_y is read after place, so the y stored is the row in force once this entry is
            // placed.
            positions_.push_back({layout.place(30, e.text), 0});
            positions_.back().second = layout.row_y();
        }
        // Rounded so that the data area's top edge falls on a whole pixel.
        top_ = std::round((legend_.empty() ? 58 : layout.bottom()) + 18);
        bottom_ = top_ + PLOT_HEIGHT;
        height_ = std::ceil(bottom_ + 2 * FONT + 48);
    }
    double top() const { return top_; }
    double bottom() const { return bottom_; }
    // Empty until begin has run. The plot functions read it afterwards as the PlotFile caption.
    const std::string& description() const { return description_; }

    // Opens the svg element and leaves it open; each plot draws into it and closes it with
    // w.close() before finish. The title and desc ids match aria-labelledby. It must run before
    // grid, the data and axes, which all write inside this element.
    void begin(XmlWriter& w, const std::string& description) {
        description_ = description;
        w.raw("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");
        w.open("svg", {{"xmlns", "http://www.w3.org/2000/svg"},
                       {"width", svg_num(PLOT_WIDTH)},
                       {"height", svg_num(height_)},
                       {"viewBox", "0 0 " + svg_num(PLOT_WIDTH) + " " + svg_num(height_)},
                       {"font-family", std::string(FONT_STACK)},
                       {"role", "img"},
                       {"aria-labelledby", "plot-title plot-description"}});
        w.element("title", {{"id", "plot-title"}}, title_);
        w.element("desc", {{"id", "plot-description"}}, description);
        w.empty("rect", {{"width", "100%"}, {"height", "100%"}, {"fill", "#FFFFFF"}});
        label(w, PLOT_LEFT - 70, 36, title_, TITLE_FONT, "start", "bold", INK);
        w.open("g", {{"class", "legend"}});
        // Each icon is drawn at the position set up in the constructor, and its text starts 38
        // pixels to the right, past the 30-pixel icon slot.
        for (std::size_t i = 0; i < legend_.size(); ++i) {
            const LegendEntry& e = legend_[i];
            auto [x, y] = positions_[i];
            switch (e.icon) {
                case LegendEntry::bar:
                    w.empty("rect", {{"x", svg_num(x + 3)},
                                     {"y", svg_num(y - 9)},
                                     {"width", "24"},
                                     {"height", "18"},
                                     {"fill", e.colour}});
                    break;
                case LegendEntry::dot:
                    w.empty("circle", {{"cx", svg_num(x + 15)}, {"cy", svg_num(y)}, {"r", "5"}, {"fill", e.colour}});
                    break;
                // Three 10-pixel squares fill the same 30-pixel slot as the other icons, at
                // opacities 0.18, 0.59 and 1.0.
                case LegendEntry::shades:
                    // Three squares from pale to full: few to many.
                    for (int i = 0; i < 3; ++i)
                        w.empty("rect", {{"x", svg_num(x + i * 10.0)},
                                         {"y", svg_num(y - 5)},
                                         {"width", "10"},
                                         {"height", "10"},
                                         {"fill", e.colour},
                                         {"fill-opacity", svg_num(shade_opacity(i, 3), 2)}});
                    break;
                case LegendEntry::dashed_line:
                // Solid and dashed lines share this code and differ only in stroke-dasharray.
                case LegendEntry::solid_line:
                    w.empty("line", {{"x1", svg_num(x)},
                                     {"y1", svg_num(y)},
                                     {"x2", svg_num(x + 30)},
                                     {"y2", svg_num(y)},
                                     {"stroke", e.colour},
                                     {"stroke-width", "2.5"},
                                     {"stroke-dasharray", e.icon == LegendEntry::dashed_line ? "7 5" : "none"}});
                    break;
            }
            legend_text(w, x + 38, y, e.text, FONT);
        }
        w.close();
    }

    // Every plot calls this last, so the axes are drawn over the bars and dots.
    void axes(XmlWriter& w, const Scale& x, const Scale& y, std::string_view x_title, std::string_view y_title) const {
        draw_x_axis(w, x, bottom_, PLOT_LEFT, PLOT_RIGHT, x_title, FONT);
        draw_y_axis(w, y, PLOT_LEFT, top_, bottom_, y_title, FONT);
    }

    // Every plot calls this before its data, so bars and cells cover the grid lines.
    void grid(XmlWriter& w, const Scale& x, const Scale& y) const {
        draw_x_grid(w, x, top_, bottom_);
        draw_y_grid(w, y, PLOT_LEFT, PLOT_RIGHT);
    }

    void empty_note(XmlWriter& w, std::string_view text) const {
        label(w, (PLOT_LEFT + PLOT_RIGHT) / 2, (top_ + bottom_) / 2, text, 20, "middle", "normal", SOFT_INK);
    }

private:
    std::string title_, description_;
    std::vector<LegendEntry> legend_;
    std::vector<std::pair<double, double>> positions_;
    double top_ = 0, bottom_ = 0, height_ = 0;
};

// y0 is the baseline and y1 the top. The y scales map upward, so y0 is the larger pixel value, and
// the rect starts at y1. A zero count or a bar with no width draws nothing.
void bar(XmlWriter& w, double x0, double x1, double y0, double y1, std::string_view colour) {
    if (x1 - x0 <= 0 || y0 - y1 <= 0) return;
    w.empty("rect", {{"x", svg_num(x0, 2)},
                     {"y", svg_num(y1, 2)},
                     {"width", svg_num(x1 - x0, 2)},
                     {"height", svg_num(y0 - y1, 2)},
                     {"fill", std::string(colour)}});
}

// Counts per bin, in rising order of bin.
using BinList = std::vector<std::pair<int, std::uint64_t>>;

// Headroom above the highest bar, on a round number.
double count_axis_top(std::uint64_t highest) { return std::max(1.0, std::ceil(double(highest) * 1.08)); }

// Empty when n is 0. With n = 3 and "planets" it gives " (3 planets not shown: value not a
// number)".
std::string unplotted_note(std::uint64_t n, const char* what) {
    return n ? " (" + std::to_string(n) + " " + what + " not shown: value not a number)" : std::string();
}

// Each bar is 0.8 wide and centred on its planet count. The x range runs half a unit past the
// first and last counts plus one more unit, but never below -0.5. For counts 2 to 9 that is 0.5 to
// 10.5; for 0 to 3 it is -0.5 to 4.5; with no data it is -0.5 to 2.
PlotFile planets_per_system(const SystemStats& st, const std::map<unsigned, std::uint64_t>& hist) {
    // The mean is 0 when there are no systems, which avoids dividing by zero.
    const double mean = st.systems() ? double(st.planets()) / double(st.systems()) : 0.0;
    PlotFrame f("Planets per system",
                {{LegendEntry::bar, palette::BLUE, "systems (" + std::to_string(st.systems()) + ")"},
                 {LegendEntry::dashed_line, palette::BLACK, "mean, " + fixed(mean, 2) + " planets"}});
    std::uint64_t highest = 0;
    for (auto [n, c] : hist) highest = std::max(highest, c);
    const double lo = hist.empty() ? 0.0 : double(hist.begin()->first) - 0.5;
    const double hi = hist.empty() ? 1.0 : double(hist.rbegin()->first) + 0.5;
    Scale x(std::max(-0.5, lo - 1), hi + 1, PLOT_LEFT, PLOT_RIGHT, false, true);
    Scale y(0, count_axis_top(highest), f.bottom(), f.top(), false, true);
    XmlWriter w;
    f.begin(w, "Histogram of the number of planets per system over " + std::to_string(st.systems()) + " systems.");
    f.grid(w, x, y);
    for (auto [n, c] : hist) {
        double a = x.map(n - 0.4), b = x.map(n + 0.4);
        bar(w, a, b, y.map(0), y.map(double(c)), palette::BLUE);
    }
    // The mean line is drawn only when there are systems to average.
    if (st.systems()) {
        double mx = x.map(mean);
        w.empty("line", {{"x1", svg_num(mx)},
                         {"y1", svg_num(f.top())},
                         {"x2", svg_num(mx)},
                         {"y2", svg_num(f.bottom())},
                         {"stroke", palette::BLACK},
                         {"stroke-width", "2.5"},
                         {"stroke-dasharray", "7 5"}});
    }
    f.axes(w, x, y, "Planets in the system", "Systems");
    w.close();
    return {"planets-per-system.svg", "Planets per system", f.description(), w.finish()};
}

// A log axis over whole decades that holds every occupied bin.
Scale decade_scale(double lo_value, double hi_value, double p0, double p1, double min_lo, double min_hi) {
    // The range is widened to at least [min_lo, min_hi], so the distance axes always show 0.1 to
    // 100 AU.
    double lo = std::min(lo_value, min_lo), hi = std::max(hi_value, min_hi);
    // Both ends are rounded out to powers of ten, for example 0.03 to 0.01 and 37 to 100. The 1e-9
    // nudges keep a value already on a power of ten, whose log10 may come out a hair off, from
    // moving a whole decade outward.
    lo = math::cr_pow(10.0, std::floor(std::log10(lo) + 1e-9));
    hi = math::cr_pow(10.0, std::ceil(std::log10(hi) - 1e-9));
    // Keeps the scale from having zero span.
    if (hi <= lo) hi = lo * 10;
    return Scale(lo, hi, p0, p1, true);
}

// Bin k covers 10^(k/B) to 10^((k+1)/B) AU. With B = 10, bin -3 runs from 0.501 to 0.631 AU. Rocky
// and giant counts are merged per bin, so the highest bar is the stacked total.
PlotFile distance_by_kind(const BinList& rocky, const BinList& giants, std::uint64_t unplotted) {
    constexpr int B = SystemStats::DISTANCE_BINS_PER_DECADE;
    std::uint64_t n_rocky = 0, n_giants = 0;
    for (auto [k, c] : rocky) n_rocky += c;
    for (auto [k, c] : giants) n_giants += c;
    PlotFrame f("Planets against distance, by kind",
                {{LegendEntry::bar, palette::BLUE, "rocky planets (" + std::to_string(n_rocky) + ")"},
                 {LegendEntry::bar, palette::ORANGE,
                  "gas giants (" + std::to_string(n_giants) + "), stacked on the rocky ones"}});
    int kmin = 0, kmax = 0;
    bool any = false;
    std::map<int, std::pair<std::uint64_t, std::uint64_t>> bins;
    for (auto [k, c] : rocky) bins[k].first += c;
    for (auto [k, c] : giants) bins[k].second += c;
    std::uint64_t highest = 0;
    for (auto& [k, rc] : bins) {
        // Without the any flag, the initial 0 would count as a bin index, and an all-positive or
        // all-negative set of bins would get the wrong minimum or maximum.
        kmin = any ? std::min(kmin, k) : k;
        kmax = any ? std::max(kmax, k) : k;
        any = true;
        highest = std::max(highest, rc.first + rc.second);
    }
    // kmax + 1 puts the right edge of the last bin inside the axis. With no bins the range is 1 to
    // 10^(1/B), which decade_scale widens to 0.1 to 100.
    Scale x = decade_scale(math::cr_pow(10.0, double(kmin) / B), math::cr_pow(10.0, double(kmax + 1) / B), PLOT_LEFT,
                           PLOT_RIGHT, 0.1, 100.0);
    Scale y(0, count_axis_top(highest), f.bottom(), f.top(), false, true);
    XmlWriter w;
    f.begin(w, "Histogram of planet distances from their star, ten bins per decade, gas giants stacked on rocky "
               "planets." + unplotted_note(unplotted, "planets"));
    f.grid(w, x, y);
    for (auto& [k, rc] : bins) {
        // Moving each side in by half a pixel leaves a one-pixel gap between neighbouring bars.
        double a = x.map(math::cr_pow(10.0, double(k) / B)) + 0.5, b = x.map(math::cr_pow(10.0, double(k + 1) / B)) - 0.5;
        double base = y.map(0), top_rocky = y.map(double(rc.first)), top_all = y.map(double(rc.first + rc.second));
        bar(w, a, b, base, top_rocky, palette::BLUE);
        // The giant bar starts where the rocky bar ends. A bin with no giants gives two equal y
        // values, and bar() then draws nothing.
        bar(w, a, b, top_rocky, top_all, palette::ORANGE);
    }
    if (!any) f.empty_note(w, "No planets in these systems.");
    f.axes(w, x, y, "Distance from the star (AU, logarithmic scale)", "Planets per bin (10 bins per decade)");
    w.close();
    return {"distance-by-kind.svg", "Planets against distance, by kind", f.description(), w.finish()};
}

// Points per cell of a grid, in (x, y) order.
using CellList = std::vector<std::pair<std::pair<int, int>, std::uint64_t>>;

// Each cell is one step of a log grid with C steps per decade on both axes. Past DENSITY_FROM
// planets the plot switches from dots to shaded squares. The axis ranges come from the outer edges
// of the occupied cells.
PlotFile mass_against_distance(const CellList& rocky, const CellList& giants, std::uint64_t unplotted) {
    constexpr double C = SystemStats::CELLS_PER_DECADE;
    std::uint64_t n_rocky = 0, n_giants = 0;
    for (const auto& [cell, c] : rocky) n_rocky += c;
    for (const auto& [cell, c] : giants) n_giants += c;
    const bool density = n_rocky + n_giants > SystemStats::DENSITY_FROM;

    double xlo = 1, xhi = 1, ylo = 1, yhi = 1;
    bool any = false;
    for (const auto* cells : {&rocky, &giants})
        for (const auto& [xy, c] : *cells) {
            auto [cx, cy] = xy;
            double dx = math::cr_pow(10.0, cx / C), dy = math::cr_pow(10.0, cy / C);
            double ex = math::cr_pow(10.0, (cx + 1) / C), ey = math::cr_pow(10.0, (cy + 1) / C);
            // Each comma joins two assignments, so both the low and the high bound are updated for
            // every cell.
            xlo = any ? std::min(xlo, dx) : dx, xhi = any ? std::max(xhi, ex) : ex;
            ylo = any ? std::min(ylo, dy) : dy, yhi = any ? std::max(yhi, ey) : ey;
            any = true;
        }

    // The density form: squares of about DENSITY_PX pixels, each a whole
    // number of fine cells wide and high (so that every square holds as many
    // cells as the next, with no stripes of the grid showing through), shaded
    // by the planets of one kind in them.
    constexpr double DENSITY_PX = 6;
    std::vector<LegendEntry> legend;
    if (density) {
        legend = {{LegendEntry::shades, palette::BLUE, "rocky planets (" + std::to_string(n_rocky) + ")"},
                  {LegendEntry::shades, palette::ORANGE, "gas giants (" + std::to_string(n_giants) + ")"}};
    } else {
        legend = {{LegendEntry::dot, palette::BLUE, "rocky planet"}, {LegendEntry::dot, palette::ORANGE, "gas giant"}};
    }
    const std::string title =
        density ? "Mass against distance: where the planets are" : "Mass against distance, every planet";
    PlotFrame f(title, legend);
    Scale x = decade_scale(xlo, xhi, PLOT_LEFT, PLOT_RIGHT, 0.1, 100.0);
    Scale y = decade_scale(ylo, yhi, f.bottom(), f.top(), 0.01, 100.0);
    // A decade's width in pixels divided by C gives one fine cell's size. The x axis from 0.1 to
    // 100 AU spans 3 decades across 806 pixels, or 268.7 pixels per decade. If C were 100, a cell
    // would be 2.69 pixels wide and nx would be round(6 / 2.69) = 2.
    const double cell_px_x = std::abs(x.map(10.0) - x.map(1.0)) / C, cell_px_y = std::abs(y.map(10.0) - y.map(1.0)) / C;
    const int nx = std::max(1, static_cast<int>(std::lround(DENSITY_PX / cell_px_x)));
    const int ny = std::max(1, static_cast<int>(std::lround(DENSITY_PX / cell_px_y)));
    // Rounds toward minus infinity where C++ division truncates: floor_div(-3, 2) is -2, while -3
    // / 2 is -1. Without it, cells below 1 AU or below one Earth mass, whose indices are negative,
    // would be grouped into the wrong squares.
    auto floor_div = [](int a, int b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); };
    std::map<std::pair<int, int>, std::uint64_t> rocky_squares, giant_squares;
    std::uint64_t fullest = 0;
    if (density) {
        for (const auto& [xy, c] : rocky)
            fullest = std::max(fullest, rocky_squares[{floor_div(xy.first, nx), floor_div(xy.second, ny)}] += c);
        for (const auto& [xy, c] : giants)
            fullest = std::max(fullest, giant_squares[{floor_div(xy.first, nx), floor_div(xy.second, ny)}] += c);
    }

    XmlWriter w;
    if (density)
        f.begin(w, "Density plot of planet mass in Earth masses against distance from the star in AU, both on "
                   "logarithmic scales: the plot is cut into squares of about " + svg_num(DENSITY_PX) +
                   " pixels, each shaded by the number of planets of a kind in it, from 1 (palest) to " +
                   std::to_string(fullest) + " (darkest) on a logarithmic scale; gas giants drawn over rocky "
                   "planets." + unplotted_note(unplotted, "planets"));
    else
        f.begin(w, "Scatter plot of planet mass in Earth masses against distance from the star in AU, both on "
                   "logarithmic scales; each dot is one or more planets." + unplotted_note(unplotted, "planets"));
    f.grid(w, x, y);
    if (density) {
        // Gives a square's lower edge in data units: square times cells_per_square fine cells, at
        // C cells per decade.
        auto edge = [](int square, int cells_per_square) { return math::cr_pow(10.0, double(square) * cells_per_square / C); };
        for (const auto* squares : {&rocky_squares, &giant_squares}) {
            ShadedCells cells;
            for (const auto& [sq, c] : *squares) {
                // Squares can run past the axis ends, so they are clipped to the data area. On the
                // y axis the upper edge (sq + 1) maps to the smaller pixel value, so it becomes
                // y0.
                const double x0 = std::max(PLOT_LEFT, x.map(edge(sq.first, nx)));
                const double x1 = std::min(PLOT_RIGHT, x.map(edge(sq.first + 1, nx)));
                const double y0 = std::max(f.top(), y.map(edge(sq.second + 1, ny)));
                const double y1 = std::min(f.bottom(), y.map(edge(sq.second, ny)));
                cells.add(shade_level(c, fullest), x0, y0, x1, y1);
            }
            // Rocky squares are written first, so giant squares are drawn over them, as the
            // description says.
            cells.write(w, squares == &rocky_squares ? palette::BLUE : palette::ORANGE);
        }
    } else {
        // Draws one circle per occupied cell, placed at the cell's log midpoint, however many
        // planets the cell holds.
        auto dots = [&](const CellList& cells, const char* colour) {
            w.open("g", {{"fill", colour}, {"fill-opacity", "0.65"}});
            for (const auto& [xy, c] : cells)
                w.empty("circle", {{"cx", svg_num(x.map(math::cr_pow(10.0, (xy.first + 0.5) / C)))},
                                   {"cy", svg_num(y.map(math::cr_pow(10.0, (xy.second + 0.5) / C)))},
                                   {"r", "2.4"}});
            w.close();
        };
        dots(rocky, palette::BLUE);
        dots(giants, palette::ORANGE);
    }
    if (!any) f.empty_note(w, "No planets in these systems.");
    f.axes(w, x, y, "Distance from the star (AU, logarithmic scale)", "Mass (Earth masses, logarithmic scale)");
    w.close();
    return {"mass-against-distance.svg", title, f.description(), w.finish()};
}

// The bar width starts at the fine bin and is replaced by the first width in the list that is at
// least FINE and gives at most 100 bars; if no width qualifies, the last one at least FINE is
// kept. A spread of 1500 degrees gives 150 bars at 10 and 75 at 20, so 20 is chosen.
PlotFile rocky_temperature(const BinList& fine, std::uint64_t rocky, std::uint64_t unplotted) {
    constexpr double FINE = SystemStats::TEMP_BIN;
    // Wider bins when the temperatures spread far: a hundred bars at most.
    double width = FINE;
    if (!fine.empty()) {
        // Counts from the first fine bin to the last inclusive, including empty bins between them.
        double span = double(fine.rbegin()->first - fine.begin()->first + 1) * FINE;
        for (double w : {10.0, 20.0, 50.0, 100.0, 200.0, 500.0, 1000.0, 2000.0, 5000.0, 1e4, 2e4, 5e4, 1e5, 2e5})
            if (w >= FINE) {
                width = w;
                if (span / w <= 100) break;
            }
    }
    std::map<long long, std::uint64_t> bins;
    // Fine bin k starts at k * FINE degrees. The floor sends a negative start to the lower bar:
    // with FINE 10 and width 20, bin -3 starts at -30 and falls in bar -2, from -40 to -20.
    for (auto [k, c] : fine) bins[static_cast<long long>(std::floor(double(k) * FINE / width))] += c;
    // Colours each bar by its midpoint, using the legend's bands: below 0, 0 to 50, and above 50.
    auto colour_of = [](double mid) {
        return mid < 0.0 ? palette::SKY_BLUE : mid <= 50.0 ? palette::BLUISH_GREEN : palette::VERMILLION;
    };
    PlotFrame f("Surface temperature of rocky planets",
                {{LegendEntry::bar, palette::SKY_BLUE, "cold (below 0 \xC2\xB0" "C)"},
                 {LegendEntry::bar, palette::BLUISH_GREEN, "temperate (0 to 50 \xC2\xB0" "C)"},
                 {LegendEntry::bar, palette::VERMILLION, "hot (above 50 \xC2\xB0" "C)"},
                 {LegendEntry::dashed_line, palette::BLACK, "water freezes and boils (0 and 100 \xC2\xB0" "C at 1 atm)"}});
    std::uint64_t highest = 0;
    for (auto [k, c] : bins) highest = std::max(highest, c);
    // The range always reaches at least -50 to 150, so both dashed lines at 0 and 100 appear. With
    // no data it is -100 to 200.
    double lo = bins.empty() ? -100 : std::min(-50.0, double(bins.begin()->first) * width);
    double hi = bins.empty() ? 200 : std::max(150.0, double(bins.rbegin()->first + 1) * width);
    Scale x(lo, hi, PLOT_LEFT, PLOT_RIGHT, false);
    Scale y(0, count_axis_top(highest), f.bottom(), f.top(), false, true);
    XmlWriter w;
    f.begin(w, "Histogram of the surface temperature of " + std::to_string(rocky) + " rocky planets in bins of " +
                   fixed(width, 0) + " degrees Celsius." + unplotted_note(unplotted, "planets"));
    f.grid(w, x, y);
    for (auto [k, c] : bins) {
        double a = double(k) * width, b = a + width;
        bar(w, x.map(a) + 0.5, x.map(b) - 0.5, y.map(0), y.map(double(c)), colour_of((a + b) / 2));
    }
    // Drawn after the bars, so the freezing and boiling lines stay visible over them.
    for (double t : {0.0, 100.0}) {
        double px = x.map(t);
        w.empty("line", {{"x1", svg_num(px)},
                         {"y1", svg_num(f.top())},
                         {"x2", svg_num(px)},
                         {"y2", svg_num(f.bottom())},
                         {"stroke", palette::BLACK},
                         {"stroke-width", "2"},
                         {"stroke-dasharray", "7 5"}});
    }
    if (bins.empty()) f.empty_note(w, "No rocky planets in these systems.");
    f.axes(w, x, y, "Surface temperature (\xC2\xB0" "C)",
           "Rocky planets per " + fixed(width, 0) + " \xC2\xB0" "C bin");
    w.close();
    return {"rocky-temperature.svg", "Surface temperature of rocky planets", f.description(), w.finish()};
}

// The total and the fullest cell come from the density grid, whose cells are STAR_DENSITY_CELL
// solar masses by one planet count. The scatter form instead draws one dot per occupied cell of
// the finer cells grid. In each band, first is read as the number of systems and second as the
// planet total, so the mean is second / first.
PlotFile star_mass_against_planets(const CellList& cells, const CellList& by_star_and_planets,
                                   const std::map<int, std::pair<std::uint64_t, std::uint64_t>>& bands,
                                   double mass_min, double mass_max, unsigned min_planets,
                                   unsigned max_planets) {
    std::uint64_t systems = 0, fullest = 0;
    for (const auto& [key, c] : by_star_and_planets) systems += c, fullest = std::max(fullest, c);
    const bool density = systems > SystemStats::DENSITY_FROM;
    const std::string cell_text = fixed(SystemStats::STAR_DENSITY_CELL, 2);
    std::vector<LegendEntry> legend;
    if (density)
        legend.push_back({LegendEntry::shades, palette::REDDISH_PURPLE,
                          "systems per " + cell_text + " solar masses and planet count (1 to " +
                              std::to_string(fullest) + ")"});
    else
        legend.push_back({LegendEntry::dot, palette::REDDISH_PURPLE,
                          "one system (spread up and down a little to show density)"});
    legend.push_back({LegendEntry::solid_line, palette::BLACK, "mean per 0.05 solar masses of star"});
    PlotFrame f("Star mass against number of planets", legend);
    // Snapped outward to multiples of 0.05 and always covers 0.6 to 1.3. For example, 0.47 becomes
    // 0.45 and 1.42 becomes 1.45; the 1e-9 keeps a value already on a multiple where it is.
    double lo = std::floor(std::min(mass_min, 0.6) / 0.05 + 1e-9) * 0.05;
    double hi = std::ceil(std::max(mass_max, 1.3) / 0.05 - 1e-9) * 0.05;
    Scale x(lo, hi, PLOT_LEFT, PLOT_RIGHT, false);
    // Leaves one count of room below the fewest planets, but not below 0, and one above the most.
    Scale y(min_planets > 0 ? double(min_planets) - 1 : 0.0, double(max_planets) + 1, f.bottom(), f.top(), false,
            true);
    XmlWriter w;
    if (density)
        f.begin(w, "Density plot of the number of planets of each system against the mass of its star: each "
                   "cell is " + cell_text + " solar masses wide and one planet count high, shaded by its systems "
                   "from 1 (palest) to " + std::to_string(fullest) + " (darkest) on a logarithmic scale; with the "
                   "mean number of planets per band of star mass.");
    else
        f.begin(w, "Scatter plot of the number of planets of each system against the mass of its star, with the "
                   "mean number of planets per band of star mass.");
    f.grid(w, x, y);
    if (density) {
        ShadedCells shaded;
        for (const auto& [key, c] : by_star_and_planets) {
            const double m0 = key.first * SystemStats::STAR_DENSITY_CELL;
            const double m1 = (key.first + 1) * SystemStats::STAR_DENSITY_CELL;
            const double n = double(key.second);
            // Each row spans n ± 0.45, so rows of neighbouring planet counts are separated by a
            // thin gap.
            shaded.add(shade_level(c, fullest), x.map(m0), y.map(n + 0.45), x.map(m1), y.map(n - 0.45));
        }
        shaded.write(w, palette::REDDISH_PURPLE);
    } else {
        w.open("g", {{"fill", palette::REDDISH_PURPLE}, {"fill-opacity", "0.45"}});
        for (const auto& [xy, c] : cells) {
            const auto [cx, cy] = xy;
            w.empty("circle", {{"cx", svg_num(x.map((cx + 0.5) * SystemStats::STAR_CELL))},
                               {"cy", svg_num(y.map((cy + 0.5) * SystemStats::COUNT_CELL))},
                               {"r", "2.4"}});
        }
        w.close();
    }
    // The mean line joins the band means in rising order of band, as the map iterates, so it runs
    // left to right. It is drawn after the cells so it stays on top.
    std::string path;
    for (auto& [band, cs] : bands) {
        double mid = (band + 0.5) * SystemStats::STAR_BAND;
        double mean = double(cs.second) / double(cs.first);
        path += (path.empty() ? "M" : " L") + svg_num(x.map(mid)) + " " + svg_num(y.map(mean));
    }
    if (!path.empty()) {
        w.empty("path", {{"d", path}, {"fill", "none"}, {"stroke", palette::BLACK}, {"stroke-width", "2.5"}});
        for (auto& [band, cs] : bands) {
            double mid = (band + 0.5) * SystemStats::STAR_BAND;
            w.empty("circle", {{"cx", svg_num(x.map(mid))},
                               {"cy", svg_num(y.map(double(cs.second) / double(cs.first)))},
                               {"r", "4"},
                               {"fill", palette::BLACK}});
        }
    }
    f.axes(w, x, y, "Star mass (solar masses)", "Planets in the system");
    w.close();
    return {"star-mass-against-planets.svg", "Star mass against number of planets", f.description(), w.finish()};
}

}  // namespace

// The histograms' spans are checked before any plot is drawn. The five plots come out in a fixed
// order, which index_html keeps.
std::vector<PlotFile> SystemStats::plots() const {
    check_histogram_spans(*this);
    const Counters& c = counters();
    std::vector<PlotFile> out;
    out.push_back(planets_per_system(*this, systems_by_planets_));
    out.push_back(distance_by_kind(c.rocky_by_distance.sorted(), c.giants_by_distance.sorted(), unplotted_distance_));
    out.push_back(mass_against_distance(c.rocky_cells.sorted(), c.giant_cells.sorted(), unplotted_mass_));
    out.push_back(rocky_temperature(c.temperature_bins.sorted(), rocky_, unplotted_temperature_));
    out.push_back(star_mass_against_planets(c.star_cells.sorted(), c.systems_by_star_and_planets.sorted(), star_bands_,
                                            star_mass_min_, star_mass_max_, min_planets_, max_planets_));
    return out;
}

// Each figure points at its plot by file name, so the SVG files must be written beside this page.
// The img width of 960 matches PLOT_WIDTH. With no criteria arguments, the page explains the
// default Earth-like test instead.
std::string SystemStats::index_html(std::string_view range, const std::vector<PlotFile>& plots,
                                    const Criteria& criteria) const {
    XmlWriter w;
    open_html_page(w, "Orrery statistics, seeds " + std::string(range), R"(
body { margin: 0; background: #FFFFFF; color: #1A1A1A;
  font: 16px/1.45 'DejaVu Sans', 'Segoe UI', Roboto, 'Helvetica Neue', Arial, sans-serif; }
main { max-width: 1000px; margin: 0 auto; padding: 16px; }
h1 { font-size: 1.6em; margin: 0.3em 0; }
pre { background: #F4F4F4; padding: 0.8em; overflow-x: auto; white-space: pre-wrap; }
figure { margin: 1.5em 0; }
figure img { display: block; width: 100%; height: auto; border: 1px solid #E0E0E0; }
figcaption { color: #444444; margin-top: 0.3em; }
)");
    w.open("body");
    w.open("main");
    w.element("h1", {}, "Orrery statistics, seeds " + std::string(range));
    w.element("pre", {{"id", "summary"}}, summary(range, criteria));
    const std::string arguments = criteria_arguments(criteria);
    if (arguments.empty())
        w.element("p", {},
                  "Earth-like by find's defaults: a rocky planet of 0 to 30 \xC2\xB0" "C, 0.8 to 1.2 Earth gravities, "
                  "0.5 to 2 atmospheres, water on 30 to 90% of the surface, no runaway greenhouse.");
    else
        w.element("p", {}, "The share counts the systems with a planet that orrery-lab find " + arguments + " finds.");
    for (const PlotFile& p : plots) {
        w.open("figure");
        w.empty("img", {{"src", p.name}, {"alt", p.title}, {"width", "960"}});
        w.element("figcaption", {}, p.caption);
        w.close();
    }
    // No footer: orrery-lab stats and orrery-census both write this index.
    return close_html_page(w, "");
}

}  // namespace orrery
