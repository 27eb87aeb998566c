// The plate's options, read from their texts as typed. Pure: the command line and the
// web form both hand their texts to read_plate_options, so their messages agree.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "plate/face/plate_options.h"

namespace plate {

// One option as typed: its long name without dashes and its text ("" for a bare flag).
using option_text = std::pair<std::string, std::string>;

struct options_result {
  plate_options options;
  std::string error;  // one line naming the option; empty when the options are good
};

// Reads the options. latitude and longitude are required; output (the -o file) is not,
// but when given its extension sets the format. Later texts of the same name win.
options_result read_plate_options(const std::vector<option_text>& texts);

// The texts of a URL's query ("latitude=51.5&longitude=0.12W&dst="), in order: pairs
// separated by '&', the name up to the first '=', each %XX-decoded with '+' as a space (as
// forms encode them). A name without '=' has the text ""; empty pairs are skipped.
std::vector<option_text> read_query_texts(std::string_view query);

}  // namespace plate
