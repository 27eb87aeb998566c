// The designer page in the person's language. Its files (index.html, designer.js,
// shadow.js) mark every text they show {{like this}}; the build extracts the marks for the
// catalogs, and the server fills them in when it serves a file: a text with its
// translation, {{:lang}} with the page's language ("fr"), {{:query}} with what its
// scripts' addresses carry ("?lang=fr", or nothing), {{:languages}} with the languages
// for its menu, as JSON ([["en","English"],["fr","Français"],...]). Pure.
#pragma once

#include <string>
#include <string_view>

#include "plate/face/words.h"

namespace plate {

// The page's language and how it was chosen: by ?lang= on the page's address (its
// scripts are then asked for with the same), else by the browser's Accept-Language (which
// its scripts' requests carry too), else English.
struct page_language {
  plate_language language = LANGUAGE_EN;
  bool asked = false;  // by ?lang=
};

// Whether the file named ("designer.js") has texts in the person's language.
bool page_file_has_words(std::string_view name);

// The file with its marks filled in. In English a text stays as it is written; in another
// language its translation is escaped for where it stands (HTML, or a JavaScript string).
// A text's key in the catalogs is its words with each run of white space made one space,
// so that the page may wrap a long text over lines.
std::string page_in_language(std::string_view name, std::string_view bytes, page_language page);

}  // namespace plate
