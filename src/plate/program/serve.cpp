#include "plate/program/serve.h"

#include "plate/face/analemmatic.h"

#include <malloc.h>
#include <microhttpd.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <deque>
#include <mutex>
#include <set>
#include <string_view>
#include <thread>

#include "plate/program/option_texts.h"
#include "plate/program/output.h"
#include "plate/program/page_words.h"
#include "plate/program/plate_output.h"
#include "plate/program/web_files.h"

namespace plate {

namespace {

// Polling threads: each watches any number of connections, so that a slow client holds a
// few kilobytes of buffer rather than a thread. A connection past either cap is closed as
// soon as it is accepted.
constexpr unsigned polling_threads = 2;
constexpr unsigned connections_max = 512, connections_per_address_max = 16;
// Drawings at once, one per worker: each is pure computation, and a PNG holds its whole
// image in memory. A request for a plate waits for a worker with its connection suspended.
constexpr int drawing_workers = 2;
// Silence allowed while a connection's first request arrives, after an answer on a
// kept-alive connection (until its next request is in), and while an answer is written.
constexpr unsigned read_timeout_s = 5, keep_alive_timeout_s = 2, write_timeout_s = 10;
// The whole request (line, headers, any body) from the connection's opening or the end of
// its previous answer: a client that sends a byte before each silence ends is cut off here.
constexpr std::int64_t request_deadline_ms = 10000;
constexpr long deadline_check_period_ns = 250'000'000;
constexpr int keep_alive_requests_max = 100;
constexpr std::size_t body_bytes_max = 4096;
constexpr int large_buffer_bytes = 4 * 1024 * 1024, heap_top_kept_bytes = 4 * 1024 * 1024;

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
    {FORMAT_DXF, "dxf", "image/vnd.dxf"},
    {FORMAT_CSV, "csv", "text/csv; charset=utf-8"},
};

const char* page_content_type(std::string_view name) {
  if (name.ends_with(".html")) return "text/html; charset=utf-8";
  if (name.ends_with(".js")) return "text/javascript; charset=utf-8";
  if (name.ends_with(".css")) return "text/css; charset=utf-8";
  if (name.ends_with(".svg")) return "image/svg+xml";
  return "application/octet-stream";
}

const web_file* page_file(const std::string& path) {
  if (!path.starts_with("/")) return nullptr;
  // Browsers ask for /favicon.ico whatever the page links: the plate's mark, an SVG.
  std::string_view name = path == "/"              ? "index.html"
                          : path == "/favicon.ico" ? "favicon.svg"
                                                   : std::string_view(path).substr(1);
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
  return {status, "text/plain; charset=utf-8", "", message + "\n", {}, "", ""};
}

// The limits of a served plate, beyond what the command line itself refuses.
std::string served_limit_message(const plate_options& options, const output_options& output) {
  plate_language l = options.language;
  double plan_mm = options.dial == DIAL_ANALEMMATIC ? analemmatic_plan_width_mm(options) : 0;
  if (options.dial == DIAL_PLANE && options.size_mm > served_size_mm_max)
    // TRANSLATORS: %1$s is the size asked for, %2$s the most the designer draws, in mm.
    return say_as_given(l, "--size: %1$s mm is more than the %2$s mm served here",
               {number_text(options.size_mm), number_text(served_size_mm_max)});
  if (plan_mm > served_size_mm_max)
    // TRANSLATORS: %1$s is the width of the plan asked for, %2$s the most drawn, in mm.
    return say_as_given(l, "--scale: a plan %1$s mm wide is more than the %2$s mm served here",
               {number_text(std::round(plan_mm)), number_text(served_size_mm_max)});
  if (output.dpi > served_dpi_max)
    return say_as_given(l, "--dpi: %1$s is more than the %2$s dpi served here",
               {std::to_string(output.dpi), std::to_string(served_dpi_max)});
  return "";
}

// A name the command line knows (long or short) that makes no sense in a query: the path
// gives the format, and the program's own options are not the plate's.
bool command_line_only(const std::string& name) {
  for (const option_row& row : option_table())
    if (row.scope != SCOPE_PLATE && (name == row.name || name == row.short_name)) return true;
  return false;
}

// The name a download is saved under, in the plate's language: the site, so that two
// dials do not overwrite each other in the downloads folder ("dial-51.50N-0.12W.pdf").
std::string download_name(const plate_options& options, const char* extension) {
  char site[64];
  std::snprintf(site, sizeof site, "%.2f%c-%.2f%c.%s", std::fabs(options.latitude_deg),
                options.latitude_deg < 0 ? 'S' : 'N', std::fabs(options.longitude_deg),
                options.longitude_deg < 0 ? 'W' : 'E', extension);
  // TRANSLATORS: the start of a downloaded plate's file name, dial-51.50N-0.12W.pdf: a word
  // or two as a dial maker names the file, in small letters, hyphens for spaces.
  return tr(options.language, "dial") + std::string("-") + site;
}

// A refusal of a parameter that the route does not take, in the query's language.
http_answer not_a_parameter(const std::vector<option_text>& texts, const std::string& name,
                            const std::string& route) {
  // TRANSLATORS: %1$s is an option of the command line alone (--output), %2$s a route
  // of the designer's server (/plate.svg).
  return refused(400, say_as_given(language_given(texts, LANGUAGE_EN), "%1$s: not a parameter of %2$s",
                          {"--" + name, route}));
}

http_answer refused_reading(const options_result& read) {
  http_answer answer = refused(400, read.error);
  answer.unused_option = read.unused_option;
  return answer;
}

http_answer answer_plate(const format_info& format, std::vector<option_text> texts) {
  for (const auto& [name, text] : texts)
    if (command_line_only(name))
      return not_a_parameter(texts, name, std::string("/plate.") + format.extension);
  // As on the command line: the instant of reading gives this year and --at now, and the
  // path gives the format as -o's extension does.
  texts.push_back({"output", std::string("plate.") + format.extension});
  options_result read = read_plate_options(texts, std::time(nullptr));
  if (read.error.empty()) read.error = served_limit_message(read.options, read.output);
  if (!read.error.empty()) return refused_reading(read);
  plate_output out = render_plate(read.options, read.output, SUN_KEPT);
  if (!out.error.empty()) return refused(500, out.error);
  return {200, format.content_type, download_name(read.options, format.extension),
          std::move(out.bytes), std::move(out.warnings), "", ""};
}

// The shadow at every minute of at's day on the plate of the other parameters.
http_answer answer_shadow_track(std::vector<option_text> texts) {
  for (const auto& [name, text] : texts)
    if (command_line_only(name)) return not_a_parameter(texts, name, "/shadow.json");
  bool day_given = std::any_of(texts.begin(), texts.end(), [](const option_text& t) { return t.first == "at"; });
  plate_language language = language_given(texts, LANGUAGE_EN);
  if (!day_given)
    // TRANSLATORS: at=2026-06-21T12:00 and at=now are parameters as they are typed.
    return refused(400, tr(language, "--at: give the instant whose day to trace "
                                     "(at=2026-06-21T12:00, or at=now)"));
  options_result read = read_plate_options(texts, std::time(nullptr));
  if (read.error.empty()) read.error = served_limit_message(read.options, read.output);
  if (!read.error.empty()) return refused_reading(read);
  plate_output out = render_shadow_track(read.options);
  return {200, "application/json", "", std::move(out.bytes), std::move(out.warnings), "", ""};
}

// A file of the page; the page and its scripts in the language of the query's lang, else
// the browser's.
http_answer answer_page_file(const web_file& file, const std::vector<option_text>& query,
                             std::string_view accept_language) {
  http_answer answer{200, page_content_type(file.name), "", std::string(file.bytes), {}, "", ""};
  if (!page_file_has_words(file.name)) return answer;
  page_language page;
  page.asked = language_asked(query, page.language);
  if (!page.asked) page.language = preferred_language(accept_language);
  answer.body = page_in_language(file.name, file.bytes, page);
  answer.page_language = language_code(page.language);
  return answer;
}

}  // namespace

bool is_served_path(const std::string& path) {
  return page_file(path) != nullptr || plate_path_format(path) != nullptr || path == "/places" ||
         path == "/options.json" || path == "/shadow.json";
}

http_answer answer_get(const std::string& path, const std::vector<option_text>& query,
                       std::string_view accept_language) {
  if (const web_file* file = page_file(path)) return answer_page_file(*file, query, accept_language);
  if (const format_info* format = plate_path_format(path)) return answer_plate(*format, query);
  if (path == "/places") return answer_places(query);
  if (path == "/options.json") return answer_options(query);
  if (path == "/shadow.json") return answer_shadow_track(query);
  return refused(404, say_as_given(language_given(query, LANGUAGE_EN), "no such page: %s", {path}));
}

namespace {

// ---- the server: GNU libmicrohttpd ---------------------------------------------------

std::int64_t now_ms() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// One per connection, from libmicrohttpd's notice that it opened to the notice that it
// closed. Only the polling thread that owns the connection changes it, except while a
// drawing worker has its request: the connection is suspended then.
struct connection_record {
  int socket = -1;
  // When the request now arriving must be in (steady clock); 0 while none is arriving.
  std::atomic<std::int64_t> request_due_ms = 0;
  bool shut_down = false;  // past its deadline; under the server's connections_lock
  int requests = 0;
  std::string target;  // the request's path and query as sent
  std::string path;    // decoded
  std::size_t body_bytes = 0;
  bool with_worker = false;  // handed to a drawing worker
  bool drawn = false;        // the worker has put its answer here
  http_answer answer;
};

struct server_state {
  std::mutex connections_lock;
  std::set<connection_record*> connections;
  std::mutex jobs_lock;
  std::condition_variable job_waiting;
  std::deque<std::pair<MHD_Connection*, connection_record*>> jobs;  // oldest first
  bool stopping = false;
};

connection_record& record_of(MHD_Connection* connection) {
  const MHD_ConnectionInfo* info =
      MHD_get_connection_info(connection, MHD_CONNECTION_INFO_SOCKET_CONTEXT);
  return *static_cast<connection_record*>(info->socket_context);
}

std::string_view query_of(const std::string& target) {
  std::size_t question = target.find('?');
  return question == std::string::npos ? "" : std::string_view(target).substr(question + 1);
}

void delete_body(void* body) { delete static_cast<std::string*>(body); }

// Content-Disposition for a file name: as it is when it is plain ASCII; else with a
// stand-in of ASCII and the name itself in UTF-8, as RFC 6266 has it.
std::string attachment_header(const std::string& name) {
  std::string plain, encoded;
  for (unsigned char c : name) {
    bool safe = c < 0x80 && c != '"' && c != '\\' && c >= 0x20;
    plain += safe ? static_cast<char>(c) : '_';
    char escape[4];
    std::snprintf(escape, sizeof escape, "%%%02X", c);
    encoded += std::isalnum(c) || c == '.' || c == '-' || c == '_' ? std::string(1, static_cast<char>(c))
                                                                   : std::string(escape);
  }
  std::string header = "attachment; filename=\"" + plain + "\"";
  return plain == name ? header : header + "; filename*=UTF-8''" + encoded;
}

// Queues the answer; closing: the connection closes after it (a refusal may leave a body
// unread, which must not be taken for the next request).
MHD_Result queue_answer(MHD_Connection* connection, connection_record& record,
                        http_answer answer, bool closing) {
  auto* body = new std::string(std::move(answer.body));
  MHD_Response* response = MHD_create_response_from_buffer_with_free_callback_cls(
      body->size(), body->data(), delete_body, body);
  if (response == nullptr) {
    delete body;
    return MHD_NO;
  }
  MHD_add_response_header(response, MHD_HTTP_HEADER_CONTENT_TYPE, answer.content_type.c_str());
  if (!answer.file_name.empty())
    MHD_add_response_header(response, MHD_HTTP_HEADER_CONTENT_DISPOSITION,
                            attachment_header(answer.file_name).c_str());
  for (const std::string& warning : answer.warnings)
    MHD_add_response_header(response, "X-Plate-Warning", warning.c_str());
  if (!answer.unused_option.empty())
    MHD_add_response_header(response, "X-Plate-Unused-Option", answer.unused_option.c_str());
  if (!answer.page_language.empty()) {
    // One address, a page in several languages: no cache may hand it to another browser.
    MHD_add_response_header(response, MHD_HTTP_HEADER_CONTENT_LANGUAGE, answer.page_language.c_str());
    MHD_add_response_header(response, MHD_HTTP_HEADER_VARY, "Accept-Language");
  }
  MHD_add_response_header(response, MHD_HTTP_HEADER_CACHE_CONTROL, "no-store");
  if (answer.status == 405) MHD_add_response_header(response, MHD_HTTP_HEADER_ALLOW, "GET, HEAD");
  if (closing || record.requests >= keep_alive_requests_max)
    MHD_add_response_header(response, MHD_HTTP_HEADER_CONNECTION, "close");
  record.request_due_ms = 0;
  MHD_set_connection_option(connection, MHD_CONNECTION_OPTION_TIMEOUT, write_timeout_s);
  MHD_Result queued = MHD_queue_response(connection, answer.status, response);
  MHD_destroy_response(response);
  return queued;
}

// The head is in: what is refused before a body is read.
MHD_Result begin_request(MHD_Connection* connection, connection_record& record,
                         const std::string& method) {
  ++record.requests;
  std::vector<option_text> query = read_query_texts(query_of(record.target));
  plate_language language = language_given(query, LANGUAGE_EN);
  if (record.target.size() > served_target_bytes_max)
    return queue_answer(connection, record,
                        // TRANSLATORS: %s is the most bytes of an address (or a body) the server reads.
                        refused(414, say_as_given(language, "the address is longer than %s bytes",
                                         {std::to_string(served_target_bytes_max)})),
                        true);
  if (method != MHD_HTTP_METHOD_GET && method != MHD_HTTP_METHOD_HEAD) {
    bool served = is_served_path(record.path);
    // TRANSLATORS: %1$s is an HTTP method (POST), %2$s the path asked for (/plate.svg).
    http_answer answer = served ? refused(405, say_as_given(language, "%1$s %2$s: only GET and HEAD",
                                                   {method, record.path}))
                                : answer_get(record.path, query);
    return queue_answer(connection, record, answer, true);
  }
  const char* length = MHD_lookup_connection_value(connection, MHD_HEADER_KIND,
                                                   MHD_HTTP_HEADER_CONTENT_LENGTH);
  if (length != nullptr && std::strtoull(length, nullptr, 10) > body_bytes_max)
    return queue_answer(connection, record,
                        refused(413, say_as_given(language, "the body is longer than %s bytes",
                                         {std::to_string(body_bytes_max)})),
                        true);
  return MHD_YES;
}

// A plate is drawn by a worker, never by a polling thread: the connection waits suspended.
MHD_Result hand_to_worker(server_state& server, MHD_Connection* connection,
                          connection_record& record) {
  record.request_due_ms = 0;
  record.with_worker = true;
  std::lock_guard lock(server.jobs_lock);
  if (server.stopping) return MHD_NO;
  MHD_suspend_connection(connection);
  server.jobs.emplace_back(connection, &record);
  server.job_waiting.notify_one();
  return MHD_YES;
}

// libmicrohttpd's access handler: called when the head is in, once for each piece of a
// body, then once more with none; again after a worker resumes the connection.
MHD_Result handle_request(void* server, MHD_Connection* connection, const char* url,
                          const char* method, const char* /*version*/,
                          const char* /*upload_data*/, std::size_t* upload_data_size,
                          void** request_context) {
  connection_record& record = record_of(connection);
  if (*request_context == nullptr) {
    *request_context = &record;
    record.path = url;
    return begin_request(connection, record, method);
  }
  if (*upload_data_size > 0) {  // no answer can be queued amid a body: too long, it closes
    record.body_bytes += *upload_data_size;
    *upload_data_size = 0;
    return record.body_bytes <= body_bytes_max ? MHD_YES : MHD_NO;
  }
  if (record.with_worker)  // resumed; no answer when the server is stopping
    return record.drawn ? queue_answer(connection, record, std::move(record.answer), false)
                        : MHD_NO;
  if (plate_path_format(record.path) == nullptr && record.path != "/places" &&
      record.path != "/shadow.json") {
    const char* accept_language = MHD_lookup_connection_value(
        connection, MHD_HEADER_KIND, MHD_HTTP_HEADER_ACCEPT_LANGUAGE);
    return queue_answer(connection, record,
                        answer_get(record.path, read_query_texts(query_of(record.target)),
                                   accept_language ? accept_language : ""),
                        false);
  }
  // A plate, or the places that match (some 150 ms of libgeonames' search): a worker's.
  return hand_to_worker(*static_cast<server_state*>(server), connection, record);
}

// The raw path and query of each request, before libmicrohttpd splits and decodes it: the
// query is read as the command line's options are, in order.
void* note_target(void* /*server*/, const char* uri, MHD_Connection* connection) {
  record_of(connection).target = uri;
  return nullptr;
}

void note_request_done(void* /*server*/, MHD_Connection* connection, void** request_context,
                       MHD_RequestTerminationCode how) {
  auto* record = static_cast<connection_record*>(*request_context);
  *request_context = nullptr;
  if (record == nullptr) return;
  record->target.clear();
  record->body_bytes = 0;
  record->with_worker = record->drawn = false;
  record->answer = {};
  if (how != MHD_REQUEST_TERMINATED_COMPLETED_OK) return;  // the connection closes
  record->request_due_ms = now_ms() + request_deadline_ms;
  MHD_set_connection_option(connection, MHD_CONNECTION_OPTION_TIMEOUT, keep_alive_timeout_s);
}

void note_connection(void* server_state_ptr, MHD_Connection* connection, void** socket_context,
                     MHD_ConnectionNotificationCode code) {
  server_state& server = *static_cast<server_state*>(server_state_ptr);
  if (code == MHD_CONNECTION_NOTIFY_CLOSED) {
    auto* record = static_cast<connection_record*>(*socket_context);
    {
      std::lock_guard lock(server.connections_lock);
      server.connections.erase(record);
    }
    delete record;
    return;
  }
  auto* record = new connection_record;
  record->socket = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CONNECTION_FD)->connect_fd;
  record->request_due_ms = now_ms() + request_deadline_ms;
  // Without this, an answer whose headers and body leave in separate writes would wait for
  // the client's delayed acknowledgement (40 ms) on a kept-alive connection.
  int yes = 1;
  setsockopt(record->socket, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
  *socket_context = record;
  std::lock_guard lock(server.connections_lock);
  server.connections.insert(record);
}

// A drawing worker: answers the plates (and the place box's searches) in the order they
// were asked for, each on its suspended connection; once the server stops, hands the rest
// back unanswered.
void draw_plates(server_state& server) {
  std::unique_lock lock(server.jobs_lock);
  for (;;) {
    while (!server.stopping && server.jobs.empty()) server.job_waiting.wait(lock);
    if (server.jobs.empty()) return;
    auto [connection, record] = server.jobs.front();
    server.jobs.pop_front();
    bool stopping = server.stopping;
    lock.unlock();
    if (!stopping) {
      record->answer = answer_get(record->path, read_query_texts(query_of(record->target)));
      record->drawn = true;
    }
    MHD_resume_connection(connection);
    lock.lock();
  }
}

// Shuts down the socket of every connection whose request is overdue; libmicrohttpd then
// reads its end and closes it. The lock keeps each record, and so its socket, from closing
// meanwhile: libmicrohttpd tells of a closed connection before it closes the socket,
// whose number the next connection may take.
void shut_overdue_requests(server_state& server) {
  std::int64_t now = now_ms();
  std::lock_guard lock(server.connections_lock);
  for (connection_record* record : server.connections) {
    std::int64_t due = record->request_due_ms;
    if (due != 0 && now >= due && !record->shut_down) {
      shutdown(record->socket, SHUT_RDWR);
      record->shut_down = true;
    }
  }
}

// The listening socket, or -1 with errno (0 when the host has no address). Made here
// rather than by libmicrohttpd for SO_REUSEADDR without SO_REUSEPORT (a second server on
// the port fails rather than sharing it) and for the system's reason when it fails.
int listen_on(const serve_options& options) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
  addrinfo* addresses = nullptr;
  if (getaddrinfo(options.host.c_str(), std::to_string(options.port).c_str(), &hints,
                  &addresses) != 0) {
    errno = 0;
    return -1;
  }
  int listening = -1, error = 0;
  for (addrinfo* a = addresses; a != nullptr && listening < 0; a = a->ai_next) {
    int s = socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC | SOCK_NONBLOCK, a->ai_protocol);
    int yes = 1;
    if (s >= 0 && setsockopt(s, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes) == 0 &&
        bind(s, a->ai_addr, a->ai_addrlen) == 0 && listen(s, SOMAXCONN) == 0) {
      listening = s;
    } else {
      error = errno;
      if (s >= 0) close(s);
    }
  }
  freeaddrinfo(addresses);
  errno = error;
  return listening;
}

int bound_port(int socket) {
  sockaddr_storage address{};
  socklen_t length = sizeof address;
  getsockname(socket, reinterpret_cast<sockaddr*>(&address), &length);
  if (address.ss_family == AF_INET6) return ntohs(reinterpret_cast<sockaddr_in6*>(&address)->sin6_port);
  return ntohs(reinterpret_cast<sockaddr_in*>(&address)->sin_port);
}

MHD_Daemon* start_daemon(server_state& server, int listening) {
  return MHD_start_daemon(
      MHD_USE_EPOLL_INTERNAL_THREAD | MHD_ALLOW_SUSPEND_RESUME, 0, nullptr, nullptr,
      handle_request, &server, MHD_OPTION_LISTEN_SOCKET, listening,
      MHD_OPTION_THREAD_POOL_SIZE, polling_threads, MHD_OPTION_CONNECTION_LIMIT, connections_max,
      MHD_OPTION_PER_IP_CONNECTION_LIMIT, connections_per_address_max,
      MHD_OPTION_CONNECTION_TIMEOUT, read_timeout_s, MHD_OPTION_NOTIFY_CONNECTION,
      note_connection, &server, MHD_OPTION_NOTIFY_COMPLETED, note_request_done, &server,
      MHD_OPTION_URI_LOG_CALLBACK, note_target, &server, MHD_OPTION_END);
}

std::string address_text(const std::string& host, int port) {
  bool ipv6 = host.find(':') != std::string::npos;
  return "http://" + (ipv6 ? "[" + host + "]" : host) + ":" + std::to_string(port) + "/";
}

void tune_malloc() {
  // A drawing's largest buffers go back to the system when freed, rather than staying in
  // whichever thread's heap drew them: a fixed threshold stops malloc from raising it
  // after the first such free. A PNG's pixels have a mapping of their own; below 4 MiB
  // (the strokes of a plate with the sun's curves, its SVG) a buffer stays in the heap, as
  // a fresh mapping of its own costs a page fault for each 4 kB touched.
  mallopt(M_MMAP_THRESHOLD, large_buffer_bytes);
  // Drawings run two at a time; a heap per thread would keep a high-water mark each.
  mallopt(M_ARENA_MAX, drawing_workers);
  // Up to 4 MiB free at the top of a heap stays: handed back after every drawing, it was
  // taken again by the next one, a dozen page faults a request.
  mallopt(M_TRIM_THRESHOLD, heap_top_kept_bytes);
}

// Until SIGINT or SIGTERM (blocked in every thread, so taken only here), checking the
// requests' deadlines between waits.
void serve_until_signal(server_state& server, const sigset_t& stop_signals) {
  timespec period{0, deadline_check_period_ns};
  while (sigtimedwait(&stop_signals, nullptr, &period) < 0) shut_overdue_requests(server);
}

// Waiting plates are handed back unanswered, and libmicrohttpd stops only when no
// connection is suspended.
void stop(MHD_Daemon* daemon, server_state& server, std::vector<std::thread>& workers) {
  {
    std::lock_guard lock(server.jobs_lock);
    server.stopping = true;
  }
  server.job_waiting.notify_all();
  for (std::thread& worker : workers) worker.join();
  MHD_stop_daemon(daemon);
}

// A failure to listen on the address, or to serve on it once listening, with the
// system's reason.
void report_failure(const serve_options& options, bool listened, int error) {
  plate_language l = options.language;
  std::string reason = error ? std::strerror(error) : tr(l, "no such address");
  std::initializer_list<std::string> values = {options.host, std::to_string(options.port), reason};
  // TRANSLATORS: %1$s is a host (127.0.0.1), %2$s a port (8080), %3$s the system's reason.
  std::string message = listened ? say_as_given(l, "--serve: cannot serve on %1$s port %2$s: %3$s", values)
                                 : say_as_given(l, "--serve: cannot listen on %1$s port %2$s: %3$s", values);
  std::fprintf(stderr, "umbrastellacorn-plate: %s\n", message.c_str());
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

  int listening = listen_on(options);
  server_state server;
  MHD_Daemon* daemon = listening < 0 ? nullptr : start_daemon(server, listening);
  if (daemon == nullptr) {
    report_failure(options, listening >= 0, errno);
    if (listening >= 0) close(listening);
    pthread_sigmask(SIG_SETMASK, &old_mask, nullptr);
    return 1;
  }
  std::vector<std::thread> workers;
  for (int i = 0; i < drawing_workers; ++i) workers.emplace_back(draw_plates, std::ref(server));
  // TRANSLATORS: %s is the designer's address, http://127.0.0.1:8080/.
  std::printf("%s\n", say_as_given(options.language, "Dial designer at %s (Ctrl-C to stop)",
                          {address_text(options.host, bound_port(listening))})
                          .c_str());
  std::fflush(stdout);
  serve_until_signal(server, stop_signals);
  stop(daemon, server, workers);
  return 0;
}

}  // namespace plate
