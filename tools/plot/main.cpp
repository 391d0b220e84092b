// murkwell_plot: draws the difficulty report as one PNG of stacked panels, one column per stage:
// clear rate, clear time, deaths and continues per play in both modes, and the time-attack
// clock carried out of each stage.
//
//   murkwell_plot SUMMARY.json OUT.png
//
// SUMMARY.json is written by scripts/stage-report:
//   {"title": "...", "stages": [{"stage": 1, "bonus": false,
//     "normal": {"plays": 5, "cleared": 5, "t_min": 50, "t_med": 60, "t_max": 70,
//                "deaths": 0.2, "continues": 0.2},
//     "timeattack": {... the same ..., "clock_min": 10, "clock_med": 20, "clock_max": 30}}]}
// A missing figure (no clear, no play) is null and leaves its mark out.
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace {

using nlohmann::json;

struct Rgb {
  double r, g, b;
};
constexpr Rgb kNormal{0.16, 0.45, 0.78};
constexpr Rgb kAttack{0.93, 0.46, 0.12};
constexpr Rgb kInk{0.15, 0.17, 0.2};
constexpr Rgb kGrid{0.85, 0.87, 0.9};
constexpr Rgb kBonus{0.97, 0.94, 0.82};

constexpr double kWidthPerStage = 46;
// Panel i starts at kTop + i * (150 + 34), so panel 1 starts at y 256. kTop has to hold the title,
// the legend and the first panel's heading, which sits 8 px above the panel.
constexpr double kLeft = 70, kRight = 20, kTop = 72, kPanelHeight = 150, kPanelGap = 34, kBottom = 40;

// An absent mode, and a key that is absent, null or not a number, all give nullopt, which callers
// turn into a missing mark. The contains checks come first because operator[] on a const json
// needs a key that exists.
std::optional<double> Figure(const json& stage, const char* mode, const char* key) {
  if (!stage.contains(mode) || !stage[mode].is_object()) return std::nullopt;
  const json& m = stage[mode];
  if (!m.contains(key) || !m[key].is_number()) return std::nullopt;
  return m[key].get<double>();
}

void SetColour(cairo_t* cr, Rgb c, double alpha = 1) { cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha); }

// Draws in the current source colour, so set that first. y is the baseline; alignX 0 starts the
// text at x, 0.5 centres it there and 1 ends it there.
void Text(cairo_t* cr, double x, double y, const std::string& s, double size, double alignX = 0, bool bold = false) {
  cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL,
                         bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, size);
  cairo_text_extents_t e;
  cairo_text_extents(cr, s.c_str(), &e);
  cairo_move_to(cr, x - e.x_advance * alignX, y);
  cairo_show_text(cr, s.c_str());
}

// A step for grid lines that gives four to eight lines up to top.
double NiceStep(double top) {
  // top must be above 0 for the logarithm; Panel sees to that. For top 70, raw is 14 and mag 10: 1
  // * 10 is too small and 2 * 10 is enough, so the step is 20.
  double raw = top / 5;
  double mag = std::pow(10, std::floor(std::log10(raw)));
  for (double f : {1.0, 2.0, 2.5, 5.0, 10.0})
    if (raw <= f * mag) return f * mag;
  return 10 * mag;
}

std::string Number(double v) {
  char buf[32];
  // Grid values come from repeated adding and may miss a whole number by a hair; the tolerance
  // still prints 3 and not 3.0.
  if (std::fabs(v - std::round(v)) < 1e-9) std::snprintf(buf, sizeof buf, "%.0f", v);
  else std::snprintf(buf, sizeof buf, "%.1f", v);
  return buf;
}

// Holds what the panels share. stages_ is a reference, so the json passed in has to outlive the
// chart; the drawing context is borrowed and not destroyed here.
class Chart {
 public:
  Chart(cairo_t* cr, const json& stages, double width) : cr_(cr), stages_(stages), width_(width) {}

  // One panel; `draw` marks each stage column given its centre x and the panel's value-to-y map.
  template <typename Draw>
  void Panel(int index, const std::string& title, double top, Draw draw) {
    const double y0 = kTop + index * (kPanelHeight + kPanelGap);
    const double plotWidth = width_ - kLeft - kRight;
    const double column = plotWidth / std::max<size_t>(1, stages_.size());
    // Bonus stages get a pale column so their different goal is seen at once.
    for (size_t i = 0; i < stages_.size(); ++i) {
      if (!stages_[i].value("bonus", false)) continue;
      SetColour(cr_, kBonus);
      cairo_rectangle(cr_, kLeft + i * column, y0, column, kPanelHeight);
      cairo_fill(cr_);
    }
    // Highest gives 0 when no stage has the figure; 1 stands in so that NiceStep and the division
    // in toY get a positive top.
    if (top <= 0) top = 1;
    const double step = NiceStep(top);
    // Rounded up to a whole number of steps so that the last grid line falls on the panel's upper
    // edge: 70 with step 20 becomes 80.
    top = std::ceil(top / step) * step;
    // y grows downwards, so 0 maps to the bottom edge. With y0 72 and top 80, a value of 20 lands
    // at 222 - 0.25 * 150 = 184.5. Values outside the scale are held at its edges.
    auto toY = [&](double v) { return y0 + kPanelHeight - std::clamp(v / top, 0.0, 1.0) * kPanelHeight; };
    cairo_set_line_width(cr_, 1);
    for (double v = 0; v <= top + 1e-9; v += step) {
      SetColour(cr_, kGrid);
      cairo_move_to(cr_, kLeft, toY(v) + 0.5);
      cairo_line_to(cr_, width_ - kRight, toY(v) + 0.5);
      cairo_stroke(cr_);
      SetColour(cr_, kInk);
      Text(cr_, kLeft - 6, toY(v) + 4, Number(v), 11, 1);
    }
    SetColour(cr_, kInk);
    Text(cr_, kLeft, y0 - 8, title, 13, 0, true);
    for (size_t i = 0; i < stages_.size(); ++i) draw(stages_[i], kLeft + (i + 0.5) * column, column, toY);
    SetColour(cr_, kInk);
    cairo_set_line_width(cr_, 1);
    cairo_rectangle(cr_, kLeft + 0.5, y0 + 0.5, plotWidth - 1, kPanelHeight - 1);
    cairo_stroke(cr_);
  }

  void Bar(double x, double w, double y, double base, Rgb c) {
    SetColour(cr_, c);
    cairo_rectangle(cr_, x - w / 2, y, w, base - y);
    cairo_fill(cr_);
  }

  void Range(double x, double yMin, double yMed, double yMax, Rgb c) {
    SetColour(cr_, c);
    cairo_set_line_width(cr_, 2);
    cairo_move_to(cr_, x, yMin);
    cairo_line_to(cr_, x, yMax);
    cairo_stroke(cr_);
    // The stroke above emptied the path, so no line leads from the bar to the dot.
    cairo_arc(cr_, x, yMed, 4, 0, 2 * M_PI);
    cairo_fill(cr_);
  }

 private:
  cairo_t* cr_;
  const json& stages_;
  double width_;
};

double Highest(const json& stages, std::initializer_list<std::pair<const char*, const char*>> keys) {
  double top = 0;
  for (const json& s : stages)
    for (auto [mode, key] : keys)
      if (auto v = Figure(s, mode, key)) top = std::max(top, *v);
  return top;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: murkwell_plot SUMMARY.json OUT.png\n";
    return 2;
  }
  json summary;
  try {
    std::ifstream in(argv[1]);
    // Thrown so that an unopened file, bad JSON and a missing list all end in the one handler
    // below, which puts the file name in front.
    if (!in) throw std::runtime_error("cannot be opened");
    summary = json::parse(in);
    if (!summary.contains("stages") || !summary["stages"].is_array())
      throw std::runtime_error("has no \"stages\" list");
  } catch (const std::exception& e) {
    std::cerr << argv[1] << ": " << e.what() << "\n";
    return 1;
  }
  const json& stages = summary["stages"];
  const int panels = 5;
  // Up to 14 stages fit the 760 px minimum (90 + 46 * 14 = 734) and share the spare width; 15
  // stages widen the page to 780.
  const double width = std::max(760.0, kLeft + kRight + kWidthPerStage * stages.size());
  // This comes to 72 + 5 * 150 + 4 * 34 + 40 = 998 px. panels has to match the number of Panel
  // calls below.
  const double height = kTop + panels * kPanelHeight + (panels - 1) * kPanelGap + kBottom;
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, static_cast<int>(width),
                                                        static_cast<int>(height));
  cairo_t* cr = cairo_create(surface);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);

  SetColour(cr, kInk);
  Text(cr, kLeft, 22, summary.value("title", std::string("Stage report")), 15, 0, true);
  // Legend, on its own line under the title.
  double lx = kLeft;
  SetColour(cr, kNormal);
  cairo_rectangle(cr, lx, 32, 12, 12);
  cairo_fill(cr);
  SetColour(cr, kInk);
  Text(cr, lx + 16, 42, "normal", 12);
  SetColour(cr, kAttack);
  cairo_rectangle(cr, lx + 76, 32, 12, 12);
  cairo_fill(cr);
  SetColour(cr, kInk);
  Text(cr, lx + 92, 42, "time attack", 12);
  SetColour(cr, kBonus);
  cairo_rectangle(cr, lx + 176, 32, 12, 12);
  cairo_fill(cr);
  SetColour(cr, kInk);
  Text(cr, lx + 192, 42, "bonus stage", 12);

  Chart chart(cr, stages, width);
  // Makes the draw function for a panel with one bar per mode; scale turns the raw figure into
  // panel units. key and scale are captured by value because the returned lambda outlives this
  // call.
  auto pairOfBars = [&](const char* key, auto scale) {
    return [&chart, key, scale](const json& s, double x, double column, auto toY) {
      // Each bar takes 0.32 of the column and starts 1 px from the centre line, which leaves a 2
      // px gap between the pair.
      double w = column * 0.32;
      if (auto v = Figure(s, "normal", key)) chart.Bar(x - w / 2 - 1, w, toY(scale(s, "normal", *v)), toY(0), kNormal);
      if (auto v = Figure(s, "timeattack", key))
        chart.Bar(x + w / 2 + 1, w, toY(scale(s, "timeattack", *v)), toY(0), kAttack);
    };
  };
  auto asIs = [](const json&, const char*, double v) { return v; };
  // 4 cleared of 5 plays gives 80; no plays, or no count of them, gives 0 instead of a division by
  // zero.
  auto rate = [](const json& s, const char* mode, double cleared) {
    double plays = Figure(s, mode, "plays").value_or(0);
    return plays > 0 ? 100 * cleared / plays : 0;
  };
  chart.Panel(0, "clear rate, % of plays", 100, pairOfBars("cleared", rate));
  chart.Panel(1, "clear time, s (median, min to max of the clears)",
              Highest(stages, {{"normal", "t_max"}, {"timeattack", "t_max"}}),
              [&](const json& s, double x, double column, auto toY) {
                for (auto [mode, c, dx] : {std::tuple{"normal", kNormal, -column * 0.16},
                                           std::tuple{"timeattack", kAttack, column * 0.16}}) {
                  auto lo = Figure(s, mode, "t_min"), med = Figure(s, mode, "t_med"), hi = Figure(s, mode, "t_max");
                  if (lo && med && hi) chart.Range(x + dx, toY(*lo), toY(*med), toY(*hi), c);
                }
              });
  // The floor of 1 on the scale keeps small averages looking small: if no stage is above 0.2
  // deaths, that bar fills a fifth of the panel and not all of it.
  chart.Panel(2, "deaths per play", std::max(1.0, Highest(stages, {{"normal", "deaths"}, {"timeattack", "deaths"}})),
              pairOfBars("deaths", asIs));
  chart.Panel(3, "continues per play",
              std::max(1.0, Highest(stages, {{"normal", "continues"}, {"timeattack", "continues"}})),
              pairOfBars("continues", asIs));
  chart.Panel(4, "time attack: clock carried out of the stage, s", Highest(stages, {{"timeattack", "clock_max"}}),
              [&](const json& s, double x, double, auto toY) {
                auto lo = Figure(s, "timeattack", "clock_min"), med = Figure(s, "timeattack", "clock_med"),
                     hi = Figure(s, "timeattack", "clock_max");
                if (lo && med && hi) chart.Range(x, toY(*lo), toY(*med), toY(*hi), kAttack);
              });

  // Stage numbers under the last panel.
  const double plotWidth = width - kLeft - kRight;
  // Must stay the same sum as in Panel, or the numbers drift away from their columns.
  const double column = plotWidth / std::max<size_t>(1, stages.size());
  SetColour(cr, kInk);
  for (size_t i = 0; i < stages.size(); ++i)
    Text(cr, kLeft + (i + 0.5) * column, height - kBottom + 18, std::to_string(stages[i].value("stage", 0)), 11, 0.5);
  Text(cr, kLeft + plotWidth / 2, height - 6, "stage", 12, 0.5);

  cairo_destroy(cr);
  cairo_status_t status = cairo_surface_write_to_png(surface, argv[2]);
  cairo_surface_destroy(surface);
  if (status != CAIRO_STATUS_SUCCESS) {
    std::cerr << argv[2] << ": " << cairo_status_to_string(status) << "\n";
    return 1;
  }
  return 0;
}
