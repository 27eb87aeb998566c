// Helpers of the plate's tests: temporary folders, whole files, runs of a program.
#pragma once

#include <cairo.h>

#include <map>
#include <string>
#include <vector>

#include "plate/face/plate.h"
#include "plate/program/options.h"
#include "plate/program/plate_output.h"

std::string plate_temp_dir();
std::string plate_read_file(const std::string& path);
void plate_write_file(const std::string& path, const std::string& bytes);
// The names in a folder, sorted, without . and ..
std::vector<std::string> plate_dir_names(const std::string& dir);

struct plate_run {
  int status;  // exit status, or 128 + signal
  std::string out, err;
};

// Runs program with args in dir, standard input from input, umask 022. Unprivileged: bound
// by file permissions, so root runs it as uid and gid 65534 (from a copy that user can
// reach); another user is bound already. A 30-second limit. In English whatever the
// developer's own language: LANGUAGE, LC_ALL and LC_MESSAGES unset, LANG=C.UTF-8.
plate_run run_in(const std::string& program, const std::vector<std::string>& args,
                 const std::string& dir, const std::string& input = "", bool unprivileged = false);

// As run_in, with a person's language settings instead ({"LANGUAGE=de:fr"},
// {"LANG=it_IT.UTF-8"}).
plate_run run_in_language(const std::string& program, const std::vector<std::string>& args,
                          const std::string& dir, const std::vector<std::string>& settings);

// A line of text per element, split at '\n' (the last, empty, piece dropped).
std::vector<std::string> lines_of(const std::string& text);

// Options read from their texts; a refused one fails the test.
plate::plate_options options_of(std::vector<plate::option_text> texts);

// The plate of the texts in the format of their output's extension (SVG without one), as
// the command line draws it.
plate::plate_output render_of(std::vector<plate::option_text> texts);

// A PNG file's bytes decoded by Cairo; check cairo_surface_status before use.
cairo_surface_t* decode_png(const std::string& bytes);

// A scene's hour lines by their clock time ("13:30").
std::map<std::string, plate::hour_line> by_time(const plate::plate_scene& scene);
