// The PDF's pages: a cut of the finished sheet. The face and the sheet are the same
// whatever the paper; a page says which blocks it shows, where, at what scale and within
// which window, and carries its own marks (its place, crosses to align it by, the grid).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "plate/face/layout.h"
#include "plate/face/text_metrics.h"

namespace plate {

namespace {

// Neighbouring tiles share this much of the sheet: the pages are laid one over the other
// there, the crosses on both meeting.
constexpr double tile_overlap_mm = 10;
constexpr double cross_arm_mm = 3;
// A text is whole on a tile with this much to spare around its ink.
constexpr double text_clearance_mm = 1.5;
constexpr double page_mark_text_mm = 3.2;
const ink grid_ink{0.1, 0.35, 0.8};

std::string n(int value) { return std::to_string(value); }

const char* paper_title(plate_language lang, plate_paper paper) {
  // TRANSLATORS: the US paper size, in the page that shows how the printed pages go together.
  return paper == PAPER_A3 ? "A3" : paper == PAPER_LETTER ? tr(lang, "Letter") : "A4";
}

bool block_empty(const face_layout& l, int b) { return l.block_bottom[b] <= l.block_top[b]; }

double right_of(const face_layout& l, int b) {
  return l.block_right[b] > 0 ? l.block_right[b] : l.scene.width_mm;
}

// The widest of the blocks from b on.
double rest_right(const face_layout& l, int from) {
  double right = 0;
  for (int b = from; b < BLOCK_COUNT; ++b)
    if (!block_empty(l, b)) right = std::max(right, right_of(l, b));
  return right;
}

pdf_page blank_page(double width_mm, double height_mm) { return {width_mm, height_mm, {}, {}}; }

void show_block(pdf_page& page, int b, point offset) {
  page.has_block[b] = true;
  page.offset[b] = offset;
}

// ---- blocks on pages of the paper -----------------------------------------------------

// A block taller than the paper, cut at its breaks (anywhere, between two breaks farther
// apart than a page), each part on a page of its own.
void slice_block(face_layout& l, int b, double width_mm, double height_mm) {
  double top = l.block_top[b], bottom = l.block_bottom[b];
  while (top < bottom - 1e-6) {
    double cut = std::min(bottom, top + height_mm);
    if (cut < bottom)
      for (double y : l.block_breaks[b])
        if (y > top + 1e-6 && y <= top + height_mm) cut = y;
    pdf_page page = blank_page(std::max(width_mm, right_of(l, b)), height_mm);
    show_block(page, b, {0, -top});
    page.clipped = true;
    page.clip = {0, 0, page.width_mm, cut - top};
    l.scene.pdf.pages.push_back(page);
    top = cut;
  }
}

// The first page is the paper with the plate at the sheet's coordinates (turned to
// landscape when only so it fits), and after it the blocks below as long as each fits;
// the rest goes to further pages, each block at the top of the page it starts.
void plan_blocks(face_layout& l, double width_mm, double height_mm) {
  pdf_plan& plan = l.scene.pdf;
  pdf_page page = blank_page(width_mm, height_mm);
  bool open = true;   // a page is being filled
  double shift = 0;   // of the blocks on it
  for (int b = BLOCK_PLATE; b < BLOCK_COUNT; ++b) {
    if (block_empty(l, b)) continue;
    bool fits = b == BLOCK_PLATE || (open && right_of(l, b) <= page.width_mm &&
                                     l.block_bottom[b] - shift <= page.height_mm);
    if (!fits) {
      if (open) plan.pages.push_back(page);
      shift = l.block_top[b];
      double w = paper_width_mm(l.o.paper), h = paper_height_mm(l.o.paper);
      double height = l.block_bottom[b] - shift;
      open = l.block_breaks[b].empty() || height <= h;
      if (!open) {
        slice_block(l, b, w, h);
        continue;
      }
      page = blank_page(std::max(w, rest_right(l, b)), std::max(h, height));
    }
    show_block(page, b, {0, -shift});
  }
  if (open) plan.pages.push_back(page);
}

// ---- tiles ------------------------------------------------------------------------------

// Every stroke and text of the sheet, to find where there is ink.
collision_index ink_index(const plate_scene& s) {
  collision_index index = make_collision_index(s.width_mm, s.height_mm, 10);
  for (const layer& l : s.layers)
    for (const shape& sh : l.shapes) {
      if (sh.kind == SHAPE_TEXT)
        add_text_box(index, sh.box);
      else
        add_shape_strokes(index, sh);
    }
  return index;
}

// The part of the sheet with ink on it.
sheet_box ink_extent(const plate_scene& s) {
  sheet_box e{1e300, 1e300, -1e300, -1e300};
  auto grow = [&](double x0, double y0, double x1, double y1) {
    e = {std::min(e.x0, x0), std::min(e.y0, y0), std::max(e.x1, x1), std::max(e.y1, y1)};
  };
  for (const layer& l : s.layers)
    for (const shape& sh : l.shapes) {
      double r = sh.kind == SHAPE_CIRCLE ? sh.radius_mm + sh.stroke_mm : sh.stroke_mm;
      if (sh.kind == SHAPE_TEXT)
        grow(sh.box.x0, sh.box.y0, sh.box.x1, sh.box.y1);
      else
        for (const point& p : sh.points) grow(p.x - r, p.y - r, p.x + r, p.y + r);
    }
  if (e.x0 > e.x1) e = {0, 0, s.width_mm, s.height_mm};
  return e;
}

// How many tiles of printable_mm, overlapping, cover extent_mm.
int tiles_across(double extent_mm, double printable_mm) {
  if (extent_mm <= printable_mm) return 1;
  return static_cast<int>(std::ceil((extent_mm - tile_overlap_mm) / (printable_mm - tile_overlap_mm)));
}

struct tile_grid {
  double page_w, page_h;    // the paper, turned as the tiles go
  double window_w, window_h;  // of the sheet on each page: the printable area
  double x0, y0;            // the grid's top-left on the sheet
  int rows, columns;
  std::vector<bool> filled;  // row-major: the tile has ink
  sheet_box window(int row, int column) const {
    double x = x0 + column * (window_w - tile_overlap_mm), y = y0 + row * (window_h - tile_overlap_mm);
    return {x, y, x + window_w, y + window_h};
  }
  double width() const { return columns * (window_w - tile_overlap_mm) + tile_overlap_mm; }
  double height() const { return rows * (window_h - tile_overlap_mm) + tile_overlap_mm; }
};

// How many texts of the sheet lie whole on no tile, the grid's first tile starting at
// start and each window_mm long, across (or down the sheet).
int texts_cut(const plate_scene& s, double start, double window_mm, int count, bool down) {
  int cut = 0;
  double step = window_mm - tile_overlap_mm;
  for (const layer& l : s.layers)
    for (const shape& sh : l.shapes) {
      if (sh.kind != SHAPE_TEXT) continue;
      // With room to spare: a font's box is wider than its ink.
      double lo = (down ? sh.box.y0 : sh.box.x0) - text_clearance_mm;
      double hi = (down ? sh.box.y1 : sh.box.x1) + text_clearance_mm;
      int first = std::clamp(static_cast<int>(std::floor((hi - window_mm - start) / step)) + 1, 0, count - 1);
      double tile = start + first * step;
      if (!(lo >= tile && hi <= tile + window_mm)) ++cut;
    }
  return cut;
}

// Where the grid starts over the ink beginning at ink_start, with slack_mm to spare: where
// the fewest texts are cut between tiles, the most even margins among those.
double grid_start(const plate_scene& s, double ink_start, double slack_mm, double window_mm, int count,
                  bool down) {
  double centred = ink_start - slack_mm / 2, best = centred;
  if (count == 1) return best;
  int fewest = texts_cut(s, best, window_mm, count, down);
  for (double shift = 0.5; shift <= slack_mm / 2 && fewest > 0; shift += 0.5)
    for (double start : {centred + shift, centred - shift}) {
      int cut = texts_cut(s, start, window_mm, count, down);
      if (cut < fewest) fewest = cut, best = start;
    }
  return best;
}

// The grid over the ink, on the paper turned the way that needs fewer pages.
tile_grid make_grid(const plate_scene& s, const collision_index& ink, double w, double h) {
  sheet_box e = ink_extent(s);
  tile_grid best{};
  for (bool landscape : {false, true}) {
    tile_grid g{};
    g.page_w = landscape ? h : w, g.page_h = landscape ? w : h;
    g.window_w = g.page_w - 2 * sheet_margin_mm, g.window_h = g.page_h - 2 * sheet_margin_mm;
    g.columns = tiles_across(e.x1 - e.x0, g.window_w), g.rows = tiles_across(e.y1 - e.y0, g.window_h);
    g.x0 = grid_start(s, e.x0, g.width() - (e.x1 - e.x0), g.window_w, g.columns, false);
    g.y0 = grid_start(s, e.y0, g.height() - (e.y1 - e.y0), g.window_h, g.rows, true);
    if (!landscape || g.rows * g.columns < best.rows * best.columns) best = g;
  }
  for (int r = 0; r < best.rows; ++r)
    for (int c = 0; c < best.columns; ++c) best.filled.push_back(!box_is_free(ink, best.window(r, c), 0));
  return best;
}

shape page_text(const std::string& text, point anchor, double size_mm, text_align align) {
  return text_shape(text, anchor, size_mm, align);
}

// A cross in a ring, where two neighbouring tiles are laid one over the other.
void add_cross(std::vector<shape>& marks, point c) {
  shape cross = line_shape({c.x - cross_arm_mm, c.y}, {c.x + cross_arm_mm, c.y}, 0.2);
  cross.points.insert(cross.points.end(), {{c.x, c.y - cross_arm_mm}, {c.x, c.y + cross_arm_mm}});
  marks.push_back(cross);
  marks.push_back(circle_shape(c, 0.6 * cross_arm_mm, 0.2));
}

// Where the crosses of an overlap go: in its middle, near a quarter and three quarters of
// its length, moved along it to a place free of ink where there is one.
std::vector<point> cross_places(const collision_index& ink, point from, point to) {
  std::vector<point> places;
  point u{to.x - from.x, to.y - from.y};
  double length = std::hypot(u.x, u.y);
  for (double share : {0.25, 0.75}) {
    point chosen{from.x + share * u.x, from.y + share * u.y};
    for (double step = 0; step < 0.2 * length; step += 2) {
      bool found = false;
      for (double sign : {1.0, -1.0}) {
        double t = share + sign * step / length;
        point c{from.x + t * u.x, from.y + t * u.y};
        double a = cross_arm_mm + 0.3;
        if (box_is_free(ink, {c.x - a, c.y - a, c.x + a, c.y + a}, 0)) {
          chosen = c, found = true;
          break;
        }
      }
      if (found) break;
    }
    places.push_back(chosen);
  }
  return places;
}

// Every cross of the grid on the sheet: in each overlap of two tiles that both print.
std::vector<point> grid_crosses(const tile_grid& g, const collision_index& ink) {
  std::vector<point> crosses;
  auto filled = [&](int r, int c) { return g.filled[r * g.columns + c]; };
  double half = tile_overlap_mm / 2;
  for (int r = 0; r < g.rows; ++r)
    for (int c = 0; c < g.columns; ++c) {
      sheet_box w = g.window(r, c);
      if (c + 1 < g.columns && filled(r, c) && filled(r, c + 1)) {
        double x = w.x1 - half;
        for (point p : cross_places(ink, {x, w.y0 + tile_overlap_mm}, {x, w.y1 - tile_overlap_mm}))
          crosses.push_back(p);
      }
      if (r + 1 < g.rows && filled(r, c) && filled(r + 1, c)) {
        double y = w.y1 - half;
        for (point p : cross_places(ink, {w.x0 + tile_overlap_mm, y}, {w.x1 - tile_overlap_mm, y}))
          crosses.push_back(p);
      }
    }
  return crosses;
}

// A page showing the tile's window of the sheet at true scale within the printable area,
// its crosses, and its place in the grid in the margin below.
pdf_page tile_page(const face_layout& l, const tile_grid& g, int row, int column,
                   const std::vector<point>& crosses, int number, int pages) {
  pdf_page page = blank_page(g.page_w, g.page_h);
  sheet_box w = g.window(row, column);
  point offset{sheet_margin_mm - w.x0, sheet_margin_mm - w.y0};
  for (int b = 0; b < BLOCK_COUNT; ++b)
    if (!block_empty(l, b)) show_block(page, b, offset);
  page.clipped = true;
  page.clip = {sheet_margin_mm, sheet_margin_mm, sheet_margin_mm + g.window_w,
               sheet_margin_mm + g.window_h};
  for (point c : crosses)
    if (c.x > w.x0 && c.x < w.x1 && c.y > w.y0 && c.y < w.y1)
      add_cross(page.marks, {c.x + offset.x, c.y + offset.y});
  double baseline = g.page_h - sheet_margin_mm / 2 + 0.36 * page_mark_text_mm;
  plate_language lang = l.o.language;
  // TRANSLATORS: in the margin of a page of a sheet printed on several: where the page
  // lies in the grid of pages.
  page.marks.push_back(page_text(say(lang, "row %1$s of %2$s, column %3$s of %4$s",
                                     {n(row + 1), n(g.rows), n(column + 1), n(g.columns)}),
                                 {g.page_w / 2, baseline}, page_mark_text_mm, ALIGN_CENTER));
  page.marks.push_back(page_text(say(lang, "page %1$s of %2$s", {n(number), n(pages)}),
                                 {g.page_w - sheet_margin_mm, baseline}, page_mark_text_mm, ALIGN_RIGHT));
  return page;
}

shape grid_line(point a, point b, double stroke_mm) {
  shape s = line_shape(a, b, stroke_mm);
  s.colour = grid_ink;
  return s;
}

// Where the overview shows the sheet: its top left corner, the sheet's origin on the page,
// the scale, and the size of the grid's names.
struct overview_frame {
  point origin, offset;
  double scale, label_mm;
};

void add_grid_name(pdf_page& page, const std::string& text, point at, double size_mm,
                   text_align align) {
  shape name = page_text(text, at, size_mm, align);
  name.colour = grid_ink;
  page.marks.push_back(name);
}

// The tiles' grid over the scaled-down sheet: each tile's window, the rows named at the
// grid's left and the columns above it (clear of the drawing), a blank cell crossed.
void add_tile_grid(pdf_page& page, const tile_grid& g, const overview_frame& f, plate_language lang) {
  double k = f.scale, label = f.label_mm;
  auto on_page = [&](double sx, double sy) { return point{f.offset.x + k * sx, f.offset.y + k * sy}; };
  for (int r = 0; r < g.rows; ++r)
    for (int c = 0; c < g.columns; ++c) {
      sheet_box cell = g.window(r, c);
      point a = on_page(cell.x0, cell.y0), b = on_page(cell.x1, cell.y1);
      shape frame = polyline_shape({a, {b.x, a.y}, b, {a.x, b.y}}, true, 0.3);
      frame.colour = grid_ink;
      page.marks.push_back(frame);
      if (r == 0)
        add_grid_name(page, say(lang, "column %s", {n(c + 1)}),
                      {(a.x + b.x) / 2, f.origin.y - 0.5 * label}, label, ALIGN_CENTER);
      if (c == 0)
        add_grid_name(page, say(lang, "row %s", {n(r + 1)}),
                      {f.origin.x - 1.5, (a.y + b.y) / 2 + 0.35 * label}, label, ALIGN_RIGHT);
      if (g.filled[r * g.columns + c]) continue;
      shape cross = grid_line(a, b, 0.2);
      cross.points.insert(cross.points.end(), {{b.x, a.y}, {a.x, b.y}});
      page.marks.push_back(cross);
      // Centred near the top, between the cross's arms: at most half the cell's width.
      // TRANSLATORS: a cell of the grid of pages without ink, left out of the printing.
      std::string none = tr(lang, "no page");
      double none_size = std::min(label, 0.5 * (b.x - a.x) / text_extent_of(none).advance);
      add_grid_name(page, none, {(a.x + b.x) / 2, a.y + k * tile_overlap_mm + 1.2 * none_size},
                    none_size, ALIGN_CENTER);
    }
}

// The whole sheet scaled down to the paper under a heading, the tiles' grid over it, its
// rows named at its left and its columns above it (clear of the drawing); a tile left out
// (no ink on it) is crossed and marked so. Page 1 of the PDF.
pdf_page overview_page(const face_layout& l, const tile_grid& g, int pages) {
  double w = paper_width_mm(l.o.paper), h = paper_height_mm(l.o.paper);
  bool landscape = g.width() > g.height();
  pdf_page page = blank_page(landscape ? h : w, landscape ? w : h);
  double size = 3.5, x = sheet_margin_mm, y = sheet_margin_mm;
  plate_language lang = l.o.language;
  // TRANSLATORS: the heading of the first page of a sheet printed on several, each \n
  // ends a line: %1$s is the count of pages, %2$s the paper (A4), %3$s millimetres.
  std::string heading = say(lang,
                            "The sheet at true scale on %1$s pages of %2$s, each overlapping its neighbours by %3$s mm.\n"
                            "Print them at actual size (100%%), not fitted to the page.\n"
                            "Lay each page over its neighbour so that their crosses meet, and tape them together.\n"
                            "A crossed-out cell is blank: it has no page. Page 1 is this one.",
                            {n(pages), paper_title(lang, l.o.paper), format("%g", tile_overlap_mm)});
  for (const std::string& line : wrapped_lines(heading, page.width_mm - 2 * sheet_margin_mm, size))
    page.marks.push_back(page_text(line, {x, y += 1.5 * size}, size, ALIGN_LEFT));
  // The names' size: a column's name fits its cell's width at the first guess of the scale.
  double room_w = page.width_mm - 2 * sheet_margin_mm;
  double guess = std::min(room_w / g.width(), (page.height_mm - y) / g.height());
  // TRANSLATORS: a column of the grid of pages, named above it.
  std::string widest = say(lang, "column %s", {n(g.columns)});
  double label = std::clamp(guess * (g.window_w - tile_overlap_mm) / (1.2 * text_extent_of(widest).advance),
                            1.2, 3.5);
  // TRANSLATORS: a row of the grid of pages, named at its left.
  std::string last_row = say(lang, "row %s", {n(g.rows)});
  double row_names_w = label * text_extent_of(last_row).advance + 1.5;
  double top = y + 2 * size + 1.5 * label;
  room_w -= row_names_w;
  double room_h = page.height_mm - sheet_margin_mm - top;
  double k = std::min(room_w / g.width(), room_h / g.height());
  point origin{sheet_margin_mm + row_names_w + (room_w - k * g.width()) / 2, top};
  point offset{origin.x - k * g.x0, origin.y - k * g.y0};
  for (int b = 0; b < BLOCK_COUNT; ++b)
    if (!block_empty(l, b)) show_block(page, b, offset);
  page.scale = k;
  add_tile_grid(page, g, {origin, offset, k, label}, lang);
  return page;
}

// The sheet in tiles of the paper's printable area at true scale, after the overview;
// tiles without ink are left out.
void plan_tiles(face_layout& l, double width_mm, double height_mm) {
  collision_index ink = ink_index(l.scene);
  tile_grid g = make_grid(l.scene, ink, width_mm, height_mm);
  std::vector<point> crosses = grid_crosses(g, ink);
  pdf_plan& plan = l.scene.pdf;
  plan.rows = g.rows, plan.columns = g.columns;
  int tiles = static_cast<int>(std::count(g.filled.begin(), g.filled.end(), true));
  plan.pages.push_back(overview_page(l, g, tiles));
  for (int r = 0; r < g.rows; ++r)
    for (int c = 0; c < g.columns; ++c)
      if (g.filled[r * g.columns + c])
        plan.pages.push_back(tile_page(l, g, r, c, crosses, static_cast<int>(plan.pages.size()) + 1,
                                       tiles + 1));
}

}  // namespace

void plan_pdf(face_layout& l) {
  plate_scene& s = l.scene;
  if (l.o.paper == PAPER_PLATE) {
    pdf_page page = blank_page(s.width_mm, s.height_mm);
    for (int b = 0; b < BLOCK_COUNT; ++b)
      if (!block_empty(l, b)) show_block(page, b, {0, 0});
    s.pdf.pages.push_back(page);
    return;
  }
  double w = paper_width_mm(l.o.paper), h = paper_height_mm(l.o.paper);
  // The dial's block with its margins: on the paper as it stands, or turned.
  double right = right_of(l, BLOCK_PLATE), bottom = l.block_bottom[BLOCK_PLATE];
  if (right <= w && bottom <= h)
    plan_blocks(l, w, h);
  else if (right <= h && bottom <= w)
    plan_blocks(l, h, w);
  else
    plan_tiles(l, w, h);
}

}  // namespace plate
