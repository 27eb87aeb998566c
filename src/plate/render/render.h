// Renderers: each draws the scene's shapes as they are into a file's bytes. The same
// scene gives the same bytes on every run.
#pragma once

#include <string>

#include "plate/face/plate.h"

namespace plate {

std::string render_svg(const plate_scene& scene);
// ASCII DXF release 12, in millimetres with y upward.
std::string render_dxf(const plate_scene& scene);
std::string render_json(const plate_scene& scene, const plate_options& options);
// The shadow at every minute of --at's day (a scene made with plate_options::shadow_track),
// for the designer's slider: {"day", "at_minute", "minutes": [{"time", "altitude",
// "azimuth", "lit", "style", "edges", "nodus", "face"}]}, points in sheet millimetres.
std::string render_shadow_track_json(const plate_scene& scene, const plate_options& options);
// An analemmatic dial's marks: "mark,east_mm,north_mm", then a line a mark ("09:00",
// "2027-03-01", "east end"), millimetres from the centre to a tenth.
std::string render_csv(const plate_scene& scene);
// Cairo. An empty string when Cairo fails (it fails only when memory runs out).
std::string render_pdf(const plate_scene& scene);
std::string render_png(const plate_scene& scene, int dpi);

}  // namespace plate
