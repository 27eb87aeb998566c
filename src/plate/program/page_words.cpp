#include "plate/program/page_words.h"

namespace plate {

namespace {

bool is_script(std::string_view name) { return name.ends_with(".js"); }

// The catalog's key of a text: its words, one space between them.
std::string catalog_key(std::string_view text) {
  std::string key;
  bool space = false;
  for (char c : text) {
    bool white = c == ' ' || c == '\t' || c == '\n' || c == '\r';
    if (!white && space && !key.empty()) key += ' ';
    if (!white) key += c;
    space = white;
  }
  return key;
}

// A translation as the text of an element or an attribute's value.
std::string html_text(std::string_view text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default: out += c;
    }
  }
  return out;
}

// A translation inside a JavaScript string, whichever its quotes.
std::string script_text(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c == '\\' || c == '\'' || c == '"' || c == '`' || c == '$') out += '\\';
    if (c == '\n') out += "\\n";
    else out += c;
  }
  return out;
}

// [["en","English"],["fr","Français"],...]: the page's menu of languages.
std::string languages_json() {
  std::string json = "[";
  for (plate_language l : plate_languages)
    json += std::string(json.size() > 1 ? "," : "") + "[\"" + language_code(l) + "\",\"" +
            language_name(l) + "\"]";
  return json + "]";
}

// What a mark stands for: a value of the page's ({{:lang}}), or a text.
std::string mark_value(std::string_view name, std::string_view mark, page_language page) {
  if (mark == ":lang") return language_code(page.language);
  if (mark == ":query") return page.asked ? std::string("?lang=") + language_code(page.language) : "";
  if (mark == ":languages") return languages_json();
  if (page.language == LANGUAGE_EN) return std::string(mark);
  std::string translated = tr(page.language, catalog_key(mark).c_str());
  return is_script(name) ? script_text(translated) : html_text(translated);
}

}  // namespace

bool page_file_has_words(std::string_view name) {
  return name == "index.html" || is_script(name);
}

std::string page_in_language(std::string_view name, std::string_view bytes, page_language page) {
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 4);
  std::size_t at = 0;
  for (;;) {
    std::size_t open = bytes.find("{{", at);
    std::size_t close = open == std::string_view::npos ? open : bytes.find("}}", open + 2);
    if (close == std::string_view::npos) break;
    out.append(bytes.substr(at, open - at));
    out += mark_value(name, bytes.substr(open + 2, close - open - 2), page);
    at = close + 2;
  }
  out.append(bytes.substr(at));
  return out;
}

}  // namespace plate
