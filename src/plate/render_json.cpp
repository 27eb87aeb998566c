// The plate's geometry as data, for scripts and CAD.
#include <nlohmann/json.hpp>

#include "plate/render.h"

namespace plate {

namespace {

// Writes a scene's plate and the options behind it as one JSON object. render_json fills the
// object key by key and leaves the points, the summer time choice and the hour lines to three
// helpers. Keys keep the order in which they are assigned, so moving a statement changes the
// output. Only the labels of the hour lines are ever left out.
nlohmann::ordered_json pair(point p) { return nlohmann::ordered_json::array({p.x, p.y}); }

const char* dst_name(plate_dst dst) {
  return dst == DST_NONE ? "none" : dst == DST_SUMMER ? "summer" : "both";
}

nlohmann::ordered_json lines(const plate_scene& scene) {
  // array() keeps the result a list when there are no hour lines; a default value would be null.
  nlohmann::ordered_json out = nlohmann::ordered_json::array();
  for (const hour_line& line : scene.data.lines) {
    nlohmann::ordered_json entry = {{"time", line.time},
                                    {"hour_angle", line.hour_angle_deg},
                                    {"bearing", line.bearing_deg},
                                    {"from", pair(line.from)},
                                    {"to", pair(line.to)}};
    // An empty label leaves its key out, so readers must allow for that.
    if (!line.label.empty()) entry["label"] = line.label;
    if (!line.summer_label.empty()) entry["summer_label"] = line.summer_label;
    out.push_back(entry);
  }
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
                  {"bounds", {d.bounds[0], d.bounds[1], d.bounds[2], d.bounds[3]}}};
  out["foot"] = pair(d.foot);
  out["lines"] = lines(scene);
  out["meridian"] = {{"from", pair(d.meridian_from)}, {"to", pair(d.meridian_to)}};
  out["gnomon"] = {{"style_angle", d.style_angle_deg},
                   {"base", d.gnomon_base_mm},
                   {"height", d.gnomon_height_mm},
                   {"thickness", o.gnomon_thickness_mm},
                   {"base_shortened", d.gnomon_shortened}};
  // dump throws on a string that is not valid UTF-8.
  return out.dump(2) + "\n";
}

}  // namespace plate
