// The fixed-point editing that the record layer used before it rounded in integers: the
// magnitude's 25 significant digits from a correctly rounded conversion, then the shown
// places rounded on the digit after the last of them. Kept only as the reference that the
// comparisons of tests/fuzz and bench/ hold today's editing to.
#pragma once

#include "io/format.h"
#include "io/write.h"

void plan_real_reference(number_edit& edit, const format_field& field, float value);
