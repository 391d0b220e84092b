// The shape painter: items, effects, creatures that are not plain fish, and the UI kit.
//
// A look's params hold "shapes" (drawn in order), default "vars" (numbers) and "colors" (named
// colours for "$name"), and an optional fixed "canvas" [x0, y0, w, h]. Coordinates are px, origin
// at the look's anchor, y pointing down. Any number may be an expression over the frame's variables.
//
// A shape is an object with one geometry key:
//   "ellipse": [cx, cy, rx, ry]      "circle": [cx, cy, r]       "rect": [x, y, w, h] (+ "radius")
//   "poly": [[x, y], ...] (+ "smooth", "closed")                  "star": [cx, cy, outer, inner, points]
//   "path": "M x y L x y Q cx cy x y C c1x c1y c2x c2y x y Z"     "arc": [cx, cy, r, fromDeg, toDeg]
//   "text": "A" (+ "font", "bold", "size", "at")                  "glow": [cx, cy, r]
//   "group": [shapes] (+ "clip": shape)   "use": "defName" (+ "with": {name: number or colour})
// and optional "translate", "rotate" (deg, about "about"), "scale", "repeat" (count; "$k" is the index),
// "if" (drawn only when > 0), plus style keys (see PaintStyled). Style keys on a group pass down.
#include <cmath>
#include <sstream>

#include "Painters.h"

namespace murkwell::paint {

namespace {

// The keys that pass from a group to its members. "opacity" is left out on purpose: a group
// applies it once to the finished layer, and members that inherited it would fade twice.
const char* const kStyleKeys[] = {"fill", "shade", "gloss", "stroke", "width", "sticker", "shadow"};

// Walks the shape tree by recursion: List calls Shape for each entry, and Shape either descends
// again or builds a path with Geometry and paints it. It keeps only a reference to the look, which
// must outlive it.
class ShapeWriter {
public:
  ShapeWriter(cairo_t* cr, const LookDef& look) : cr_(cr), look_(look) {}

  void List(const Params& list, const json& inherited) {
    if (!list.IsArray()) list.Fail("", "expected a list of shapes");
    for (size_t i = 0; i < list.Size(); ++i) Shape(list.At(i), inherited);
  }

private:
  // An own key replaces the inherited one whole. Values stay raw JSON, so an inherited expression
  // is evaluated in the scope of the shape that finally paints with it.
  static json MergeStyle(const json& inherited, const json& own) {
    json style = inherited;
    for (const char* key : kStyleKeys)
      if (own.contains(key)) style[key] = own[key];
    return style;
  }

  void Shape(const Params& s, const json& inherited) {
    if (!s.IsObject()) s.Fail("", "expected a shape object");
    // Handled before everything else, so "if", the transforms and the style are worked out anew
    // for each copy. A repeat of 3 runs with $k = 0, 1, 2 and $kn = 3.
    if (s.Has("repeat")) {
      int count = static_cast<int>(s.Num("repeat", 1));
      if (count < 0 || count > 500) s.Fail("repeat", "expected a count from 0 to 500");
      std::string as = s.Str("as", "k");
      for (int k = 0; k < count; ++k) {
        Scope scope(&s.Vars());
        scope.Set(as, k);
        scope.Set(as + "n", count);
        json copy = s.Raw();
        // Without this the call below would find "repeat" again and never end.
        copy.erase("repeat");
        Params one(&copy, s.Where(), s.Path() + "#" + std::to_string(k), &scope);
        Shape(one, inherited);
      }
      return;
    }
    if (s.Has("if") && s.Num("if", 1) <= 0) return;

    cairo_save(cr_);
    // cairo applies the last transform to the points first, so a shape is scaled, then rotated,
    // then moved. With scale 2 and translate [10, 0], the point (5, 0) lands at (20, 0).
    if (s.Has("translate")) {
      Params t = s.Sub("translate");
      cairo_translate(cr_, t.Num(0), t.Num(1));
    }
    if (s.Has("rotate")) {
      double ax = 0, ay = 0;
      if (s.Has("about")) {
        ax = s.Sub("about").Num(0);
        ay = s.Sub("about").Num(1);
      }
      // Moves the pivot to the origin and back, so that it stays fixed. Positive angles turn
      // clockwise, as y points down: 90 degrees about [10, 0] takes (20, 0) to (10, 10).
      cairo_translate(cr_, ax, ay);
      cairo_rotate(cr_, s.Num("rotate", 0) * kPi / 180);
      cairo_translate(cr_, -ax, -ay);
    }
    if (s.Has("scale")) {
      Params sc = s.Sub("scale");
      if (sc.IsArray()) cairo_scale(cr_, sc.Num(0), sc.Num(1));
      else cairo_scale(cr_, s.Num("scale", 1), s.Num("scale", 1));
    }

    json style = MergeStyle(inherited, s.Raw());
    if (s.Has("group")) {
      double opacity = s.Num("opacity", 1);
      // A see-through group is drawn on its own layer and blended once, so that overlapping
      // members do not show through each other. Close to 1 the layer is skipped.
      bool layer = opacity < 0.999;
      if (layer) cairo_push_group(cr_);
      if (s.Has("clip")) {
        // Only the clip's geometry counts, since Shape and its transforms are bypassed. The clip
        // lasts until the state saved above is restored.
        Geometry(s.Sub("clip"));
        cairo_clip(cr_);
      }
      List(s.Sub("group"), style);
      if (layer) PopGroupWithAlpha(cr_, opacity);
    } else if (s.Has("use")) {
      std::string name = s.Str("use", "");
      if (!look_.defs.contains(name)) s.Fail("use", "no shape \"" + name + "\" in defs or _defs.json");
      Scope scope(&s.Vars());
      // This view still reads the caller's scope, so {"size": "$size * 2"} refers to the caller's
      // size and entries cannot see each other.
      Params with = s.Sub("with");
      if (with.IsObject()) {
        for (auto it = with.Raw().begin(); it != with.Raw().end(); ++it) {
          // A literal colour, or a "$name" that the caller holds as text, is passed on as text;
          // everything else must evaluate to a number.
          if (it.value().is_string() && !it.value().get<std::string>().empty() &&
              it.value().get<std::string>()[0] == '#')
            scope.SetText(it.key(), it.value().get<std::string>());
          else if (it.value().is_string() && it.value().get<std::string>().rfind("$", 0) == 0 &&
                   s.Vars().FindText(it.value().get<std::string>().substr(1)))
            scope.SetText(it.key(), *s.Vars().FindText(it.value().get<std::string>().substr(1)));
          else
            scope.Set(it.key(), with.Num(it.key(), 0));
        }
      }
      const json& def = look_.defs[name];
      Params body(&def, s.Where(), "defs." + name, &scope);
      double opacity = s.Num("opacity", 1);
      bool layer = opacity < 0.999;
      if (layer) cairo_push_group(cr_);
      if (body.IsArray()) List(body, style);
      else Shape(body, style);
      if (layer) PopGroupWithAlpha(cr_, opacity);
    } else if (s.Has("glow")) {
      Params g = s.Sub("glow");
      // Reads "fill" from the shape itself, so a group's fill does not reach a glow.
      Glow(cr_, {g.Num(0), g.Num(1)}, g.Num(2), s.Col("fill", {1, 1, 1, 0.6}));
    } else {
      Geometry(s);
      json merged = style;
      // Added by hand because MergeStyle does not carry "opacity".
      if (s.Has("opacity")) merged["opacity"] = s.Raw()["opacity"];
      Params st(&merged, s.Where(), s.Path(), &s.Vars());
      double width = st.Num("width", 3);
      PaintStyled(cr_, st, width);
    }
    cairo_restore(cr_);
  }

  // Only adds to the current path and paints nothing, which lets clips use it too. If several
  // geometry keys are present, the first one tested wins.
  void Geometry(const Params& s) {
    if (s.Has("ellipse") || s.Has("circle")) {
      bool circle = s.Has("circle");
      Params e = s.Sub(circle ? "circle" : "ellipse");
      double rx = e.Num(2), ry = circle ? rx : e.Num(3);
      // The stretched scale is dropped again once the path is laid down; otherwise a later stroke
      // would be drawn with a stretched pen.
      cairo_save(cr_);
      cairo_translate(cr_, e.Num(0), e.Num(1));
      // A zero scale would put the cairo context into an error state, so radii of 0 or less become
      // a tiny dot.
      cairo_scale(cr_, std::max(rx, 1e-3), std::max(ry, 1e-3));
      cairo_new_sub_path(cr_);
      cairo_arc(cr_, 0, 0, 1, 0, 2 * kPi);
      cairo_restore(cr_);
    } else if (s.Has("rect")) {
      Params r = s.Sub("rect");
      double x = r.Num(0), y = r.Num(1), w = r.Num(2), h = r.Num(3);
      // Limited to half the shorter side so the corners cannot overlap: a 40 by 10 rect with
      // radius 8 gets 5.
      double rad = std::min(s.Num("radius", 0), std::min(w, h) / 2);
      if (rad <= 0) {
        cairo_rectangle(cr_, x, y, w, h);
      } else {
        cairo_new_sub_path(cr_);
        cairo_arc(cr_, x + w - rad, y + rad, rad, -kPi / 2, 0);
        cairo_arc(cr_, x + w - rad, y + h - rad, rad, 0, kPi / 2);
        cairo_arc(cr_, x + rad, y + h - rad, rad, kPi / 2, kPi);
        cairo_arc(cr_, x + rad, y + rad, rad, kPi, 1.5 * kPi);
        cairo_close_path(cr_);
      }
    } else if (s.Has("poly")) {
      Params list = s.Sub("poly");
      std::vector<Pt> pts;
      for (size_t i = 0; i < list.Size(); ++i) pts.push_back({list.At(i).Num(0), list.At(i).Num(1)});
      if (pts.size() < 2) s.Fail("poly", "expected at least two points");
      bool closed = s.Bool("closed", true);
      if (s.Bool("smooth", false)) SmoothPath(cr_, pts, closed);
      else PolyPath(cr_, pts, closed);
    } else if (s.Has("star")) {
      Params st = s.Sub("star");
      double cx = st.Num(0), cy = st.Num(1), ro = st.Num(2), ri = st.Num(3);
      int points = static_cast<int>(st.Num(4));
      if (points < 2) s.Fail("star", "expected at least 2 points");
      std::vector<Pt> pts;
      for (int i = 0; i < points * 2; ++i) {
        // Starts straight up and alternates outer and inner radius. Five points give 10 vertices,
        // 36 degrees apart.
        double a = -kPi / 2 + kPi * i / points;
        double r = (i % 2 == 0) ? ro : ri;
        pts.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
      }
      if (s.Bool("smooth", false)) {
        // Keep the tips sharp-ish by doubling them.
        std::vector<Pt> soft;
        for (size_t i = 0; i < pts.size(); ++i) {
          soft.push_back(pts[i]);
          if (i % 2 == 0) soft.push_back(pts[i]);
        }
        SmoothPath(cr_, soft, true);
      } else {
        PolyPath(cr_, pts, true);
      }
    } else if (s.Has("arc")) {
      Params a = s.Sub("arc");
      cairo_new_sub_path(cr_);
      // cairo_arc raises the end angle by full turns until it is not below the start, so 350 to 10
      // sweeps 20 degrees through 0.
      cairo_arc(cr_, a.Num(0), a.Num(1), a.Num(2), a.Num(3) * kPi / 180, a.Num(4) * kPi / 180);
    } else if (s.Has("path")) {
      PathString(s);
    } else if (s.Has("text")) {
      std::string text = s.Str("text", "");
      std::string font = s.Str("font", "Comfortaa");
      cairo_select_font_face(cr_, font.c_str(), CAIRO_FONT_SLANT_NORMAL,
                             s.Bool("bold", true) ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
      cairo_set_font_size(cr_, s.Num("size", 64));
      cairo_text_extents_t ext;
      // Must follow the font calls, which decide the measurements. With x_bearing 2 and width 40,
      // centring on x = 0 starts the text at -22 and its ink spans -20 to 20.
      cairo_text_extents(cr_, text.c_str(), &ext);
      double x = 0, y = 0;
      if (s.Has("at")) {
        x = s.Sub("at").Num(0);
        y = s.Sub("at").Num(1);
      }
      // Centred on the point by its ink.
      cairo_move_to(cr_, x - ext.x_bearing - ext.width / 2, y - ext.y_bearing - ext.height / 2);
      cairo_text_path(cr_, text.c_str());
    } else {
      s.Fail("", "a shape needs one of ellipse, circle, rect, poly, star, arc, path, text, glow, group, use");
    }
  }

  // Tokens are split at spaces and commas, so an expression may contain neither, and a command
  // letter must stand apart from its numbers: "M 10 5", not "M10 5".
  void PathString(const Params& s) {
    std::string text = s.Str("path", "");
    for (char& c : text)
      if (c == ',') c = ' ';
    std::istringstream in(text);
    std::vector<std::string> tokens;
    for (std::string t; in >> t;) tokens.push_back(t);
    size_t i = 0;
    char cmd = 0;
    auto num = [&]() -> double {
      if (i >= tokens.size()) s.Fail("path", "ends in the middle of a command");
      const std::string& t = tokens[i++];
      try {
        return Expr::Parse(t).Eval(s.Vars());
      } catch (const ExprError& e) {
        s.Fail("path", e.what());
      }
    };
    while (i < tokens.size()) {
      const std::string& t = tokens[i];
      if (t.size() == 1 && std::isalpha(static_cast<unsigned char>(t[0]))) {
        cmd = t[0];
        ++i;
        if (cmd == 'Z' || cmd == 'z') {
          cairo_close_path(cr_);
          continue;
        }
      }
      switch (cmd) {
        case 'M': {
          // Separate declarators run from left to right, which keeps x before y. As function
          // arguments the num() calls would have no fixed order.
          double x = num(), y = num();
          cairo_move_to(cr_, x, y);
          // Further pairs after a move draw lines, so "M 0 0 10 0 10 10" is one move and two
          // lines.
          cmd = 'L';
          break;
        }
        case 'L': {
          double x = num(), y = num();
          cairo_line_to(cr_, x, y);
          break;
        }
        case 'Q': {
          double qx = num(), qy = num(), x = num(), y = num();
          double x0, y0;
          cairo_get_current_point(cr_, &x0, &y0);
          // cairo has only cubic curves, so each control point goes two thirds of the way from an
          // end to the quadratic one. From (0, 0) via (30, 60) to (60, 0) they are (20, 40) and
          // (40, 40).
          cairo_curve_to(cr_, x0 + 2.0 / 3 * (qx - x0), y0 + 2.0 / 3 * (qy - y0), x + 2.0 / 3 * (qx - x),
                         y + 2.0 / 3 * (qy - y), x, y);
          break;
        }
        case 'C': {
          double a = num(), b = num(), c = num(), d = num(), x = num(), y = num();
          cairo_curve_to(cr_, a, b, c, d, x, y);
          break;
        }
        default:
          s.Fail("path", "unknown or missing command before \"" + t + "\" (M, L, Q, C, Z)");
      }
    }
  }

  cairo_t* cr_;
  const LookDef& look_;
};

}  // namespace

// Without "canvas" the canvas fields of info stay as the caller set them. Anchors are look
// coordinates that no shape's transform affects, and a look without a "shapes" list fails in List.
void PaintShapes(cairo_t* cr, const LookDef& look, const Params& params, FrameInfo& info) {
  if (params.Has("canvas")) {
    Params c = params.Sub("canvas");
    info.fixedCanvas = true;
    info.x0 = c.Num(0);
    info.y0 = c.Num(1);
    info.w = c.Num(2);
    info.h = c.Num(3);
  }
  Params anchors = params.Sub("anchors");
  if (anchors.IsObject())
    for (auto it = anchors.Raw().begin(); it != anchors.Raw().end(); ++it)
      info.anchors.push_back({it.key(), {anchors.Sub(it.key()).Num(0), anchors.Sub(it.key()).Num(1)}});
  ShapeWriter writer(cr, look);
  writer.List(params.Sub("shapes"), json::object());
}

}  // namespace murkwell::paint
