#include "plate/program/serve.h"

#include <httplib.h>
#include <malloc.h>
#include <pthread.h>
#include <signal.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <semaphore>
#include <string_view>
#include <thread>

#include "plate/program/output.h"
#include "plate/program/plate_output.h"
#include "plate/program/web_files.h"

namespace plate {

namespace {

// Connections served at once, and accepted ones waiting for a worker; past that the
// server stops accepting and new connections wait in the system's backlog.
constexpr int worker_count = 8;
constexpr int waiting_connections_max = 24;
// Drawings at once: each is pure computation, and a PNG holds its whole image in memory.
constexpr int drawings_at_once = 2;
constexpr time_t read_timeout_s = 5, write_timeout_s = 10, keep_alive_timeout_s = 2;
constexpr std::size_t keep_alive_requests_max = 100, body_bytes_max = 4096;
constexpr int large_buffer_bytes = 256 * 1024;

struct format_info {
  plate_format format;
  const char* extension;
  const char* content_type;
};

constexpr format_info formats[] = {
    {FORMAT_SVG, "svg", "image/svg+xml"},
    {FORMAT_PDF, "pdf", "application/pdf"},
    {FORMAT_PNG, "png", "image/png"},
    {FORMAT_JSON, "json", "application/json"},
};

// Names the command line knows but that make no sense in a query: the path gives the
// format, and the server's own options are not the plate's.
constexpr const char* not_query_options[] = {"output", "o", "serve", "port", "host",
                                             "help", "version"};

std::counting_semaphore<drawings_at_once> drawing_slots(drawings_at_once);

struct drawing_slot {
  drawing_slot() { drawing_slots.acquire(); }
  ~drawing_slot() { drawing_slots.release(); }
  drawing_slot(const drawing_slot&) = delete;
  drawing_slot& operator=(const drawing_slot&) = delete;
};

const char* page_content_type(std::string_view name) {
  if (name.ends_with(".html")) return "text/html; charset=utf-8";
  if (name.ends_with(".js")) return "text/javascript; charset=utf-8";
  if (name.ends_with(".css")) return "text/css; charset=utf-8";
  return "application/octet-stream";
}

const web_file* page_file(const std::string& path) {
  if (!path.starts_with("/")) return nullptr;
  std::string_view name = path == "/" ? "index.html" : std::string_view(path).substr(1);
  for (std::size_t i = 0; i < web_file_count; ++i)
    if (name == web_files[i].name) return &web_files[i];
  return nullptr;
}

const format_info* plate_path_format(const std::string& path) {
  for (const format_info& f : formats)
    if (path == std::string("/plate.") + f.extension) return &f;
  return nullptr;
}

http_answer refused(int status, const std::string& message) {
  return {status, "text/plain; charset=utf-8", "", message + "\n", {}};
}

// The limits of a served plate, beyond what the command line itself refuses.
std::string served_limit_message(const plate_options& options) {
  char message[160] = "";
  if (options.size_mm > served_size_mm_max)
    std::snprintf(message, sizeof message, "--size: %g mm is more than the %g mm served here",
                  options.size_mm, served_size_mm_max);
  else if (options.dpi > served_dpi_max)
    std::snprintf(message, sizeof message, "--dpi: %d is more than the %d dpi served here",
                  options.dpi, served_dpi_max);
  return message;
}

// The name a download is saved under: the site, so that two dials do not overwrite
// each other in the downloads folder ("dial-51.50N-0.12W.pdf").
std::string download_name(const plate_options& options, const char* extension) {
  char name[64];
  std::snprintf(name, sizeof name, "dial-%.2f%c-%.2f%c.%s", std::fabs(options.latitude_deg),
                options.latitude_deg < 0 ? 'S' : 'N', std::fabs(options.longitude_deg),
                options.longitude_deg < 0 ? 'W' : 'E', extension);
  return name;
}

http_answer answer_plate(const format_info& format, std::vector<option_text> texts) {
  for (const auto& [name, text] : texts)
    for (const char* reserved : not_query_options)
      if (name == reserved)
        return refused(400, "--" + name + ": not a parameter of /plate." + format.extension);
  // As on the command line: this year unless the query gives one, and the format from
  // the path as from -o's extension.
  texts.insert(texts.begin(), {"year", std::to_string(current_year())});
  texts.push_back({"output", std::string("plate.") + format.extension});
  options_result read = read_plate_options(texts);
  if (read.error.empty()) read.error = served_limit_message(read.options);
  if (!read.error.empty()) return refused(400, read.error);
  plate_output out;
  {
    drawing_slot slot;
    out = render_plate(read.options);
  }
  if (!out.error.empty()) return refused(500, out.error);
  return {200, format.content_type, download_name(read.options, format.extension),
          std::move(out.bytes), std::move(out.warnings)};
}

}  // namespace

bool is_served_path(const std::string& path) {
  return page_file(path) != nullptr || plate_path_format(path) != nullptr || path == "/places";
}

http_answer answer_get(const std::string& path, const std::vector<option_text>& query) {
  if (const web_file* file = page_file(path))
    return {200, page_content_type(file->name), "", std::string(file->bytes), {}};
  if (const format_info* format = plate_path_format(path)) return answer_plate(*format, query);
  if (path == "/places") return answer_places(query);
  return refused(404, "no such page: " + path);
}

namespace {

// ---- the server ------------------------------------------------------------------------

void send(httplib::Response& response, const http_answer& answer) {
  response.status = answer.status;
  if (!answer.file_name.empty())
    response.set_header("Content-Disposition",
                        "attachment; filename=\"" + answer.file_name + "\"");
  for (const std::string& warning : answer.warnings) response.set_header("X-Plate-Warning", warning);
  response.set_header("Cache-Control", "no-store");
  response.set_content(answer.body, answer.content_type);
}

void answer_get_request(const httplib::Request& request, httplib::Response& response) {
  std::vector<option_text> query;
  for (const auto& [name, text] : request.params) query.push_back({name, text});
  send(response, answer_get(request.path, query));
}

// Before httplib reads a body or routes: an address too long, or a method other than GET
// and HEAD. The connection then closes, so that an unread body is never taken for the
// next request.
httplib::Server::HandlerResponse check_request(const httplib::Request& request,
                                               httplib::Response& response) {
  http_answer answer;
  if (request.target.size() > served_target_bytes_max) {
    answer = refused(414, "the address is longer than 4096 bytes");
  } else if (request.method == "GET" || request.method == "HEAD") {
    return httplib::Server::HandlerResponse::Unhandled;
  } else if (!is_served_path(request.path)) {
    answer = answer_get(request.path, {});
  } else {
    response.set_header("Allow", "GET, HEAD");
    answer = refused(405, request.method + " " + request.path + ": only GET and HEAD");
  }
  response.set_header("Connection", "close");
  send(response, answer);
  return httplib::Server::HandlerResponse::Handled;
}

// httplib's own pool queues every accepted connection; this one makes the accepting
// thread wait while too many are queued, so that the work at once stays bounded.
struct bounded_pool : httplib::TaskQueue {
  httplib::ThreadPool pool{worker_count};
  std::counting_semaphore<> places{worker_count + waiting_connections_max};

  void enqueue(std::function<void()> job) override {
    places.acquire();
    pool.enqueue([this, job = std::move(job)] {
      job();
      places.release();
    });
  }
  void shutdown() override { pool.shutdown(); }
};

// httplib's default also sets SO_REUSEPORT, with which a second server on the same port
// would share it silently instead of failing.
void reuse_address_only(socket_t socket) {
  int yes = 1;
  setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
}

void set_up(httplib::Server& server) {
  server.set_socket_options(reuse_address_only);
  // The headers and the body leave in separate writes: without this, a kept-alive
  // connection waits for the client's delayed acknowledgement (40 ms) on every answer.
  server.set_tcp_nodelay(true);
  server.new_task_queue = [] { return new bounded_pool; };
  server.set_read_timeout(read_timeout_s);
  server.set_write_timeout(write_timeout_s);
  server.set_keep_alive_timeout(keep_alive_timeout_s);
  server.set_keep_alive_max_count(keep_alive_requests_max);
  server.set_payload_max_length(body_bytes_max);
  server.set_pre_routing_handler(check_request);
  server.Get(".*", answer_get_request);
}

int bind_port(httplib::Server& server, const serve_options& options) {
  if (options.port == 0) return server.bind_to_any_port(options.host);
  return server.bind_to_port(options.host, options.port) ? options.port : -1;
}

std::string address_text(const std::string& host, int port) {
  bool ipv6 = host.find(':') != std::string::npos;
  return "http://" + (ipv6 ? "[" + host + "]" : host) + ":" + std::to_string(port) + "/";
}

void tune_malloc() {
  // A drawing's large buffers (a PNG's pixels) go back to the system when freed, rather
  // than staying in whichever worker thread's heap drew them: a fixed threshold stops
  // malloc from raising it after the first such free.
  mallopt(M_MMAP_THRESHOLD, large_buffer_bytes);
  // Drawings run two at a time; a heap per worker thread would keep eight high-water marks.
  mallopt(M_ARENA_MAX, drawings_at_once);
}

// Serves on the listening thread while this one waits for SIGINT or SIGTERM (blocked in
// every thread, so taken only here). Returns whether it stopped for a signal.
bool listen_until_signal(httplib::Server& server, const sigset_t& stop_signals) {
  std::atomic<bool> listening_failed = false;
  pthread_t waiting_thread = pthread_self();
  std::thread listener([&] {
    if (!server.listen_after_bind()) {
      listening_failed = true;
      pthread_kill(waiting_thread, SIGTERM);
    }
  });
  int signal = 0;
  sigwait(&stop_signals, &signal);
  server.stop();
  listener.join();
  return !listening_failed;
}

}  // namespace

int serve_designer(const serve_options& options) {
  tune_malloc();
  // Blocked before any thread starts, so that every thread inherits the mask.
  sigset_t stop_signals, old_mask;
  sigemptyset(&stop_signals);
  sigaddset(&stop_signals, SIGINT);
  sigaddset(&stop_signals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stop_signals, &old_mask);

  httplib::Server server;
  set_up(server);
  int port = bind_port(server, options);
  if (port < 0) {
    int error = errno;
    std::fprintf(stderr, "umbrastellacorn-plate: --serve: cannot listen on %s port %d: %s\n",
                 options.host.c_str(), options.port,
                 error ? std::strerror(error) : "no such address");
    pthread_sigmask(SIG_SETMASK, &old_mask, nullptr);
    return 1;
  }
  std::printf("Dial designer at %s (Ctrl-C to stop)\n", address_text(options.host, port).c_str());
  std::fflush(stdout);
  if (listen_until_signal(server, stop_signals)) return 0;
  std::fprintf(stderr, "umbrastellacorn-plate: --serve: the server stopped listening\n");
  return 1;
}

}  // namespace plate
