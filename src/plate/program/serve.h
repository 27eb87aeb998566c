// The dial designer: a small HTTP server on the person's own machine that serves the
// designer page and draws the plate for the page (and for scripts) on request.
//
//   GET /                      the page; /designer.js and /designer.css beside it, and the
//                              plate's mark as its icon at /favicon.ico (an SVG). The page
//                              and its scripts in the language of ?lang=, else of the
//                              browser's Accept-Language, else in English
//   GET /plate.svg|pdf|png|json?latitude=51.5&longitude=0.12W&...
//                              the bytes that the command line writes for the same long
//                              options, or 400 and the command line's one-line message
//   GET /places?q=Syd          the cities that match, as JSON, for the page's place box
//   GET /options.json          the plate's options (name, value, flag, help), for the page
// A plate, the places and the options take lang= too: their messages (and a plate's words,
// and the options' help) in that language; without it, in English.
//   GET /shadow.json?...&at=2026-06-21T12:00
//                              the shadow at every minute of that day on that plate, as JSON
// HEAD as GET without the body; any other method 405; any other path 404.
#pragma once

#include <string>
#include <vector>

#include "plate/program/options.h"

namespace plate {

// What the served plate may cost: the command line allows more.
inline constexpr double served_size_mm_max = 2000;
inline constexpr int served_dpi_max = 600;
inline constexpr std::size_t served_target_bytes_max = 4096;  // path and query
inline constexpr std::size_t places_answered_max = 10;

struct serve_options {
  std::string host = designer_host_default;
  int port = designer_port_default;  // 0: any free port
  plate_language language = LANGUAGE_EN;  // of the program's own lines
};

struct http_answer {
  int status = 200;
  std::string content_type;
  std::string file_name;  // for Content-Disposition; empty for the page's own files
  std::string body;
  std::vector<std::string> warnings;  // the command line's warnings, one line each
  // A refusal's option when the face has no use for its value (X-Plate-Unused-Option).
  std::string unused_option;
  // The page's language, chosen by the query or by Accept-Language ("fr"); empty for an
  // answer whose language the query alone chooses.
  std::string page_language;
};

// The answer to a GET of path with the query's parameters (decoded, as name and text) and
// the request's Accept-Language. Pure apart from the drawing itself: no file is read or
// written.
http_answer answer_get(const std::string& path, const std::vector<option_text>& query,
                       std::string_view accept_language = {});

// The answer to GET /places: [{"name", "country", "latitude", "longitude", "tz"}], at
// most places_answered_max, the most populous first ([] when none matches); 400 without
// a name in q or with any other parameter. Pure apart from reading libgeonames' data.
http_answer answer_places(const std::vector<option_text>& query);

// The answer to GET /options.json: [{"name", "value", "flag", "help"}] for every option the
// plate's routes take, in the order of --help; 400 with any parameter.
http_answer answer_options(const std::vector<option_text>& query);

// Whether path names something served (the page, its files, a plate, the places).
bool is_served_path(const std::string& path);

// Serves on host and port until SIGINT or SIGTERM. Prints the address line on standard
// output once listening; reports a failure to listen on standard error. Returns the exit
// status: 0 after a signal, 1 when it could not listen.
int serve_designer(const serve_options& options);

}  // namespace plate
