#include "plate/program/plate_output.h"

#include "plate/render/render.h"

namespace plate {

plate_output render_plate(const plate_options& options) {
  plate_output out;
  plate_scene scene = make_plate(options);
  out.warnings = scene.warnings;
  switch (options.format) {
    case FORMAT_SVG:
      out.bytes = render_svg(scene);
      break;
    case FORMAT_JSON:
      out.bytes = render_json(scene, options);
      break;
    case FORMAT_PNG:
      out.bytes = render_png(scene, options.dpi);
      break;
    case FORMAT_PDF:
      out.bytes = render_pdf(scene);
      if (!scene.pdf.warning.empty()) out.warnings.push_back(scene.pdf.warning);
      break;
  }
  if (out.bytes.empty()) out.error = "cannot draw the plate: out of memory";
  return out;
}

}  // namespace plate
