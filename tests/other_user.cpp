/*
 * Copies a program, and the suppressions files its sanitizer options name, to places any user can
 * read, so that a test can run it under another user. Program copies go into fresh temporary
 * folders that are removed at exit; suppressions copies go into a folder the caller supplies,
 * which must already exist. Failures in making folders or copying files throw.
 */
#include "other_user.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <map>
#include <stdexcept>

extern char** environ;

namespace {

std::string new_readable_folder() {
  const char* root = std::getenv("TMPDIR");
  std::string pattern =
      std::string(root != nullptr && *root != '\0' ? root : "/tmp") + "/other_user_XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr)
    throw std::runtime_error("cannot make a temporary folder " + pattern + ": " + strerror(errno));
  // mkdtemp makes the folder with mode 0700, which would keep other users out.
  chmod(pattern.c_str(), 0755);
  return pattern;
}

// Folders made here, removed when the test program ends.
std::vector<std::string>& made_folders() {
  static std::vector<std::string> folders;
  static bool registered = false;
  if (!registered) {
    registered = true;
    // Registered after folders is constructed, so the handler runs before the vector is destroyed.
    std::atexit([] {
      for (const std::string& f : made_folders()) std::filesystem::remove_all(f);
    });
  }
  return folders;
}

// "a=1:suppressions=/x/y.supp:b=2" with each suppressions file copied into folder.
std::string options_with_copies(const std::string& options, const std::string& folder) {
  const std::string key = "suppressions=";
  std::string out;
  std::size_t start = 0;
  // With <= a trailing colon survives as an empty last item: "a=1:" has size 4, and start reaches
  // 4 for one more pass, then 5.
  for (bool first = true; start <= options.size(); first = false) {
    std::size_t end = std::min(options.find(':', start), options.size());
    std::string item = options.substr(start, end - start);
    if (item.rfind(key, 0) == 0) {
      std::string from = item.substr(key.size());
      std::string to = folder + "/" + std::filesystem::path(from).filename().string();
      // Overwriting lets several variables name the same file with one folder.
      std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing);
      chmod(to.c_str(), 0644);
      item = key + to;
    }
    out += (first ? "" : ":") + item;
    start = end + 1;
  }
  return out;
}

}  // namespace

std::string folder_of_path(const std::string& path) {
  std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? "." : path.substr(0, slash);
}

std::string program_copy_for_other_user(const std::string& program) {
  // One copy per path string; later calls return the first copy, even if the program has changed
  // since.
  static std::map<std::string, std::string> copies;
  auto found = copies.find(program);
  if (found != copies.end()) return found->second;
  std::string folder = new_readable_folder();
  // Recorded before the copy, so the folder is removed even if copying throws.
  made_folders().push_back(folder);
  std::string copy = folder + "/" + std::filesystem::path(program).filename().string();
  std::filesystem::copy_file(program, copy);
  chmod(copy.c_str(), 0755);
  copies[program] = copy;
  return copy;
}

std::vector<std::string> environment_of_this_process() {
  std::vector<std::string> environment;
  for (char** e = environ; *e != nullptr; ++e) environment.push_back(*e);
  return environment;
}

std::vector<std::string> environment_for_other_user(const std::string& folder) {
  std::vector<std::string> environment;
  for (std::string entry : environment_of_this_process()) {
    std::size_t equals = entry.find('=');
    // Without '=' the name is the whole entry, which then passes unchanged.
    std::string name = entry.substr(0, equals);
    if (equals != std::string::npos &&
        (name == "ASAN_OPTIONS" || name == "LSAN_OPTIONS" || name == "UBSAN_OPTIONS"))
      entry = name + "=" + options_with_copies(entry.substr(equals + 1), folder);
    environment.push_back(entry);
  }
  return environment;
}
