// What the plate program takes from the system beside its options: replacing a file
// whole (readers see the old file or the new one, never a part).
#pragma once

#include <string>
#include <string_view>

namespace plate {

// Writes bytes to a temporary file in path's folder, flushes it to the disk and renames
// it over path. The new file has the old file's mode, or a new file's (0666 less the
// umask). Returns "" on success, else the system's reason; then the temporary file is
// gone and any old file at path is untouched.
std::string replace_file(const std::string& path, std::string_view bytes);

}  // namespace plate
