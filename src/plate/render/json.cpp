// The plate's geometry as data, for scripts and CAD.
#include <nlohmann/json.hpp>

#include <cstdio>

#include "plate/render/render.h"

namespace plate {

namespace {

nlohmann::ordered_json pair(point p) { return nlohmann::ordered_json::array({p.x, p.y}); }

const char* dst_name(plate_dst dst) {
  return dst == DST_NONE ? "none" : dst == DST_SUMMER ? "summer" : "both";
}

std::string date_text(calendar_date date) {
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", date.year, date.month, date.day);
  return text;
}

nlohmann::ordered_json points(const std::vector<point>& all) {
  nlohmann::ordered_json out = nlohmann::ordered_json::array();
  for (const point& p : all) out.push_back(pair(p));
  return out;
}

nlohmann::ordered_json dates(const std::vector<calendar_date>& all) {
  nlohmann::ordered_json out = nlohmann::ordered_json::array();
  for (const calendar_date& date : all) out.push_back(date_text(date));
  return out;
}

nlohmann::ordered_json equation_of_time(const plate_data& d) {
  nlohmann::ordered_json out = nlohmann::ordered_json::array();
  for (const eot_row& day : d.equation_of_time)
    out.push_back({{"date", date_text(day.date)}, {"minutes", day.minutes}});
  return out;
}

nlohmann::ordered_json declination_lines(const plate_data& d) {
  nlohmann::ordered_json out = nlohmann::ordered_json::array();
  for (const declination_line_data& line : d.declination_lines) {
    nlohmann::ordered_json entry = {{"name", line.name},
                                    {"declination", line.declination_deg},
                                    {"dates", dates(line.dates)},
                                    {"points", points(line.points)}};
    if (!line.breaks.empty()) entry["breaks"] = line.breaks;
    out.push_back(entry);
  }
  return out;
}

nlohmann::ordered_json lines(const plate_scene& scene, const plate_options& o) {
  nlohmann::ordered_json out = nlohmann::ordered_json::array();
  for (const hour_line& line : scene.data.lines) {
    nlohmann::ordered_json entry = {{"time", line.time},
                                    {"hour_angle", line.hour_angle_deg},
                                    {"bearing", line.bearing_deg},
                                    {"from", pair(line.from)},
                                    {"to", pair(line.to)}};
    if (!line.label.empty()) entry["label"] = line.label;
    if (!line.summer_label.empty()) entry["summer_label"] = line.summer_label;
    if (o.mean_time) {
      entry["points"] = points(line.points);
      entry["dates"] = dates(line.dates);
      if (!line.breaks.empty()) entry["breaks"] = line.breaks;
    }
    out.push_back(entry);
  }
  return out;
}

// Every text on the sheet with the box its ink and advance take, in sheet millimetres.
nlohmann::ordered_json texts(const plate_scene& scene) {
  nlohmann::ordered_json out = nlohmann::ordered_json::array();
  for (const layer& l : scene.layers)
    for (const shape& s : l.shapes)
      if (s.kind == SHAPE_TEXT)
        out.push_back({{"layer", l.name},
                       {"text", s.text},
                       {"box", {s.box.x0, s.box.y0, s.box.x1, s.box.y1}}});
  return out;
}

}  // namespace

std::string render_json(const plate_scene& scene, const plate_options& o) {
  const plate_data& d = scene.data;
  nlohmann::ordered_json out;
  out["site"] = {{"latitude", o.latitude_deg}, {"longitude", o.longitude_deg}};
  out["zone"] = {{"utc_offset_hours", o.utc_offset_hours},
                 {"meridian", o.meridian_deg},
                 {"dst", dst_name(o.dst)},
                 {"meridian_automatic", o.meridian_automatic}};
  out["style_angle"] = d.style_angle_deg;
  out["sheet"] = {{"width", scene.width_mm}, {"height", scene.height_mm}};
  out["plate"] = {{"shape", o.shape == PLATE_CIRCLE ? "circle" : "square"},
                  {"size", o.size_mm},
                  {"bounds", {d.bounds[0], d.bounds[1], d.bounds[2], d.bounds[3]}},
                  {"band", d.band_mm}};
  out["foot"] = pair(d.foot);
  out["lines"] = lines(scene, o);
  out["meridian"] = {{"from", pair(d.meridian_from)}, {"to", pair(d.meridian_to)}};
  out["gnomon"] = {{"style_angle", d.style_angle_deg},
                   {"base", d.gnomon_base_mm},
                   {"height", d.gnomon_height_mm},
                   {"thickness", o.gnomon_thickness_mm},
                   {"base_shortened", d.gnomon_shortened}};
  out["year"] = o.year;
  out["equation_of_time"] = equation_of_time(d);
  if (d.nodus_height_mm > 0) {
    out["nodus"] = {{"height", d.nodus_height_mm},
                    {"foot", pair(d.nodus_foot)},
                    {"height_chosen", o.nodus_automatic}};
    out["declination_lines"] = declination_lines(d);
  }
  out["texts"] = texts(scene);
  return out.dump(2) + "\n";
}

}  // namespace plate
