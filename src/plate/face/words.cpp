#include "plate/face/words.h"

#include "plate/sky/sun.h"

#include <libintl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <clocale>
#include <cstdlib>
#include <mutex>
#include <shared_mutex>
#include <vector>

// GNU gettext's count of catalog changes: a program that changes LANGUAGE raises it, as
// the gettext manual says, so that cached lookups are not reused.
extern "C" int _nl_msg_cat_cntr;

namespace plate {

namespace {

constexpr const char* text_domain = "umbrastellacorn-plate";

struct language_info {
  const char* code;
  const char* name;
  bool decimal_comma;
};

constexpr language_info languages[] = {{"en", "English", false},
                                       {"fr", "Fran\u00e7ais", true},
                                       {"de", "Deutsch", true},
                                       {"it", "Italiano", true},
                                       {"es", "Espa\u00f1ol", true}};

// gettext looks a text up in the language that LANGUAGE names, one for the whole process:
// a plate in another language waits until no plate is being written in this one.
std::shared_mutex language_guard;
plate_language language_in_force = LANGUAGE_EN;
std::once_flag catalogs_bound;

bool has_catalogs(const std::string& folder) {
  std::string file = folder + "/fr/LC_MESSAGES/" + text_domain + ".mo";
  return access(file.c_str(), R_OK) == 0;
}

// Beside an installed program (PREFIX/bin and PREFIX/share/locale), else the build's own.
std::string catalog_folder() {
  std::vector<char> path(4096);
  ssize_t length = readlink("/proc/self/exe", path.data(), path.size() - 1);
  if (length > 0) {
    std::string program(path.data(), static_cast<std::size_t>(length));
    std::string installed = program.substr(0, program.rfind('/')) + "/../share/locale";
    if (has_catalogs(installed)) return installed;
  }
  return PLATE_BUILD_LOCALEDIR;
}

void bind_catalogs() {
  // C.UTF-8 is built into the C library: under it gettext follows LANGUAGE, whatever
  // locales the machine has generated.
  std::setlocale(LC_MESSAGES, "C.UTF-8");
  bindtextdomain(text_domain, catalog_folder().c_str());
  bind_textdomain_codeset(text_domain, "UTF-8");
}

// The number's decimal point in the language, wherever a point stands between digits: the
// values put into a pattern are numbers, or texts that carry them ("55.95\u00b0 N").
std::string with_decimals(plate_language language, const std::string& text) {
  if (!languages[language].decimal_comma) return text;
  std::string out = text;
  auto digit = [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; };
  for (std::size_t i = 1; i + 1 < out.size(); ++i)
    if (out[i] == '.' && digit(out[i - 1]) && digit(out[i + 1])) out[i] = ',';
  return out;
}

}  // namespace

const char* language_code(plate_language language) { return languages[language].code; }

const char* language_name(plate_language language) { return languages[language].name; }

bool language_of(std::string_view code, plate_language& language) {
  std::string lower;
  for (char c : code.substr(0, 2)) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  bool whole = code.size() == 2 || (code.size() > 2 && (code[2] == '_' || code[2] == '-' ||
                                                        code[2] == '.' || code[2] == '@'));
  for (plate_language l : plate_languages)
    if (whole && lower == languages[l].code) return language = l, true;
  return false;
}

plate_language preferred_language(std::string_view preferences) {
  plate_language best = LANGUAGE_EN;
  double best_weight = -1;
  while (!preferences.empty()) {
    std::size_t end = std::min(preferences.find_first_of(",:"), preferences.size());
    std::string_view item = preferences.substr(0, end);
    preferences.remove_prefix(std::min(end + 1, preferences.size()));
    std::size_t q = item.find(";q=");
    double weight = q == std::string_view::npos ? 1 : std::atof(std::string(item.substr(q + 3)).c_str());
    std::string_view tag = item.substr(0, std::min(item.find(';'), item.size()));
    while (!tag.empty() && tag.front() == ' ') tag.remove_prefix(1);
    while (!tag.empty() && tag.back() == ' ') tag.remove_suffix(1);
    plate_language language{};
    if (weight > best_weight && language_of(tag, language)) best = language, best_weight = weight;
  }
  return best;
}

const char* tr(plate_language language, const char* text) {
  if (language == LANGUAGE_EN) return text;
  std::call_once(catalogs_bound, bind_catalogs);
  for (;;) {
    {
      std::shared_lock reading(language_guard);
      if (language_in_force == language) return dgettext(text_domain, text);
    }
    std::unique_lock switching(language_guard);
    setenv("LANGUAGE", language_code(language), 1);
    ++_nl_msg_cat_cntr;  // gettext's own cache of lookups knows LANGUAGE changed
    language_in_force = language;
  }
}

namespace {

std::string fill(plate_language language, const char* pattern,
                 std::initializer_list<std::string> args, bool decimals) {
  std::string_view text = tr(language, pattern);
  std::string out;
  std::size_t next = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%' || i + 1 == text.size()) {
      out += text[i];
      continue;
    }
    std::size_t which = next, end = i + 1;
    if (std::isdigit(static_cast<unsigned char>(text[end]))) {
      std::size_t number = 0;
      while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end])))
        number = 10 * number + static_cast<std::size_t>(text[end++] - '0');
      if (end < text.size() && text[end] == '$') which = number - 1, ++end;
      else end = i + 1;  // not a position: read the digits as text
    }
    if (text[end] == '%') {
      out += '%';
    } else if (text[end] == 's' && which < args.size()) {
      const std::string& value = *(args.begin() + which);
      out += decimals ? with_decimals(language, value) : value;
      next = which + 1;
    } else {
      out.append(text.substr(i, end - i + 1));
    }
    i = end;
  }
  return out;
}

}  // namespace

std::string say(plate_language language, const char* pattern,
                std::initializer_list<std::string> args) {
  return fill(language, pattern, args, true);
}

std::string say_as_given(plate_language language, const char* pattern,
                         std::initializer_list<std::string> args) {
  return fill(language, pattern, args, false);
}

std::string decimal(plate_language language, std::string number_text) {
  if (languages[language].decimal_comma) std::replace(number_text.begin(), number_text.end(), '.', ',');
  return number_text;
}

const char* month_abbreviation(plate_language language, int month) {
  switch ((month + 11) % 12 + 1) {
    // TRANSLATORS: the months' abbreviations, in the equation-of-time table's heads and in
    // the dates beside the date lines ("21 Jun"): at most five letters, the way dial makers
    // write them (fr "janv.", de "Jan.", it "gen", es "ene").
    case 1: return tr(language, "Jan");
    case 2: return tr(language, "Feb");
    case 3: return tr(language, "Mar");
    case 4: return tr(language, "Apr");
    // TRANSLATORS: the month of May, abbreviated as the other months are.
    case 5: return tr(language, "May");
    case 6: return tr(language, "Jun");
    case 7: return tr(language, "Jul");
    case 8: return tr(language, "Aug");
    case 9: return tr(language, "Sep");
    case 10: return tr(language, "Oct");
    case 11: return tr(language, "Nov");
    default: return tr(language, "Dec");
  }
}

std::string month_initial(plate_language language, int month) {
  std::string_view name = month_abbreviation(language, month);
  if (name.empty()) return "";
  // A letter of more than one byte in UTF-8 stays whole.
  std::size_t length = 1;
  while (length < name.size() && (static_cast<unsigned char>(name[length]) & 0xC0) == 0x80) ++length;
  std::string initial(name.substr(0, length));
  if (length == 1) initial[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(initial[0])));
  return initial;
}

std::string day_month_words(plate_language language, const calendar_date& date) {
  // TRANSLATORS: a day of the year on the plate: %1$s is the day's number, %2$s the
  // month's abbreviation ("21 Jun"); de "%1$s. %2$s" gives "21. Juni".
  return say(language, "%1$s %2$s", {std::to_string(date.day), month_abbreviation(language, date.month)});
}

std::vector<std::string> text_lines(std::string_view text) {
  std::vector<std::string> lines;
  for (;;) {
    std::size_t end = text.find('\n');
    lines.emplace_back(text.substr(0, end));
    if (end == std::string_view::npos) return lines;
    text.remove_prefix(end + 1);
  }
}

}  // namespace plate
