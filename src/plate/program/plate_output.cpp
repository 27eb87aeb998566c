#include "plate/program/plate_output.h"

#include <algorithm>
#include <array>
#include <memory>
#include <mutex>

#include "plate/render/render.h"

namespace plate {

namespace {

// The almanacs of the last years asked for, the latest first. A year's almanac costs more
// than drawing a plain plate; the designer redraws the same year at every change. Shared
// by the server's drawing threads: an almanac, once made, is never changed.
std::mutex recent_guard;
std::array<std::shared_ptr<const year_almanac>, 4> recent_almanacs;

// The almanac of the year moved to the front, or none; with recent_guard held.
std::shared_ptr<const year_almanac> recent_almanac(int year) {
  auto& r = recent_almanacs;
  auto found = std::find_if(r.begin(), r.end(), [&](const auto& a) { return a && a->year == year; });
  if (found == r.end()) return nullptr;
  std::rotate(r.begin(), found, found + 1);
  return r.front();
}

std::shared_ptr<const year_almanac> almanac_of(int year) {
  {
    std::lock_guard<std::mutex> lock(recent_guard);
    if (auto recent = recent_almanac(year)) return recent;
  }
  // Made outside the lock, so that a plate of another year need not wait for it.
  auto made = std::make_shared<const year_almanac>(make_year_almanac(year));
  std::lock_guard<std::mutex> lock(recent_guard);
  if (auto recent = recent_almanac(year)) return recent;  // made meanwhile by another
  auto& r = recent_almanacs;
  std::rotate(r.begin(), r.end() - 1, r.end());
  r.front() = made;
  return made;
}

// Whether the plate reads the sun all through the year: its date lines' dates, figures of
// eight, graph, every day's equation of time or an analemmatic dial's dates. A plain plate reads only its table's 36
// instants, fewer than the almanac's nodes.
bool needs_the_whole_year(const plate_options& o) {
  return o.date_lines != DATE_LINES_NONE || o.mean_time || o.eot_graph || o.daily_equation_of_time ||
         o.dial == DIAL_ANALEMMATIC;
}

}  // namespace

plate_output render_shadow_track(const plate_options& asked) {
  plate_options options = asked;
  options.shadow_track = true;
  plate_scene scene = make_plate(options, *almanac_of(options.year));
  return {render_shadow_track_json(scene, options), scene.warnings, ""};
}

plate_output render_plate(const plate_options& asked, const output_options& output,
                          sun_policy policy) {
  plate_output out;
  // The JSON gives the equation of time of every day of the year.
  plate_options options = asked;
  options.daily_equation_of_time = output.format == FORMAT_JSON;
  // An almanac without nodes evaluates each instant asked for directly.
  plate_scene scene = policy == SUN_KEPT || needs_the_whole_year(options)
                          ? make_plate(options, *almanac_of(options.year))
                          : make_plate(options, year_almanac{options.year, 0, 2, {}});
  out.warnings = scene.warnings;
  switch (output.format) {
    case FORMAT_SVG:
      out.bytes = render_svg(scene);
      break;
    case FORMAT_DXF:
      out.bytes = render_dxf(scene);
      break;
    case FORMAT_JSON:
      out.bytes = render_json(scene, options);
      break;
    case FORMAT_PNG:
      out.bytes = render_png(scene, output.dpi);
      break;
    case FORMAT_PDF:
      out.bytes = render_pdf(scene);
      break;
    case FORMAT_CSV:
      out.bytes = render_csv(scene);
      break;
  }
  if (out.bytes.empty()) out.error = tr(options.language, "cannot draw the plate: out of memory");
  return out;
}

}  // namespace plate
