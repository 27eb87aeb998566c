// What the steps that lay out the sheet share. Private to the face.
#pragma once

#include <string>
#include <vector>

#include "plate/face/collision.h"
#include "plate/face/plate.h"

namespace plate {

inline constexpr double sheet_margin_mm = 10;
// Clearance between a text's box and any stroke or other text.
inline constexpr double text_pad_mm = 0.4;

struct face_layout {
  const plate_options& o;
  const year_almanac& almanac;  // of o.year
  double sign;      // +1 north of the equator, -1 south: the sheet's x of east
  sheet_box plate;  // the plate's square, or the circle's bounding square
  point centre;
  double band_mm;   // the band of numbers along the edge; the dial lies inside it
  point foot;       // the gnomon's foot
  double label_mm;  // the hour numbers' font size
  double note_mm;   // the notes' font size
  collision_index index;  // strokes and texts on the sheet so far
  plate_scene scene;
  std::vector<std::string> left_off;  // texts that found no free place
  // The extent down the sheet of each block, margins included: the PDF pages by them.
  double block_top[BLOCK_COUNT], block_bottom[BLOCK_COUNT];
  double content_width_mm;  // what the blocks below the plate may fill
};

// ---- the face's outline and its dial area (inside the band) -------------------------

// Whether p lies on the plate drawn in by inset_mm.
bool inside_plate(const face_layout& l, point p, double inset_mm);
// Whether p lies in the dial area (inside the band) drawn in by inset_mm.
bool inside_dial(const face_layout& l, point p, double inset_mm);
// Distance along the unit direction u from p (inside) to the plate's edge drawn in by
// inset_mm: to the band's inner edge with inset_mm = band_mm.
double distance_to_edge(const face_layout& l, point p, point u, double inset_mm);
// Whether a box lies wholly on the plate drawn in by inset_mm.
bool box_on_plate(const face_layout& l, const sheet_box& b, double inset_mm);
// Whether a box keeps clear of the dial area grown by pad_mm.
bool box_off_dial(const face_layout& l, const sheet_box& b, double pad_mm);

point along(point p, point u, double distance_mm);

// ---- shapes into layers, strokes into the index --------------------------------------

// Adds the shape to the layer and its strokes (or, for a text, its box) to the index.
void draw(face_layout& l, const char* layer_name, shape s);

// The text's box placed at its anchor, size, alignment and rotation.
sheet_box box_of_text(const shape& text);

// Places the first of the candidate texts whose box is free; false when none is.
bool place_first_free(face_layout& l, const char* layer_name,
                      const std::vector<shape>& candidates);

std::string format(const char* pattern, double value);
std::string degrees_text(double value_deg, char positive, char negative);
std::string utc_text(double hours);

// ---- the steps -------------------------------------------------------------------------

void place_numbers(face_layout& l);          // numbers.cpp
double numbers_band_mm(const face_layout& l);  // numbers.cpp
void place_notes(face_layout& l);            // sheet.cpp: notes and table below the plate
void place_template(face_layout& l);         // sheet.cpp: the gnomon's template
void plan_pdf(face_layout& l);               // sheet.cpp

}  // namespace plate
