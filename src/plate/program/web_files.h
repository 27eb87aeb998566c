// The designer page's files, built into the program from src/plate/program/web/ (the build turns
// each into a byte array), so that the server reads no file at run time.
#pragma once

#include <cstddef>
#include <string_view>

namespace plate {

struct web_file {
  const char* name;  // as under src/plate/program/web/: "index.html", "designer.js"
  std::string_view bytes;
};

extern const web_file web_files[];
extern const std::size_t web_file_count;

}  // namespace plate
