// Helpers shared by the tests: temporary directories and whole files.
#pragma once

#include <string>

// A new empty directory under the system's temporary directory.
std::string make_temp_dir();

std::string read_file(const std::string& path);
void write_file(const std::string& path, const std::string& bytes);
