// The plate's words in the maker's language: GNU gettext's catalogs of the texts the
// plate writes (its notes, labels, tables, templates, warnings and messages), and numbers
// written with that language's decimal separator.
//
// A text is marked for the catalogs by writing it as tr(language, "text") or, with values
// to put in it, say(language, "pattern %s", {value}); the build extracts the marked texts
// (xgettext --keyword=tr:2 --keyword=say:2), checks that every language's
// catalog translates all of them, and compiles the catalogs. Hour numbers, the JSON's keys
// and values, layer ids and option names are never translated.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace plate {

enum plate_language { LANGUAGE_EN, LANGUAGE_FR, LANGUAGE_DE, LANGUAGE_IT, LANGUAGE_ES };

inline constexpr plate_language plate_languages[] = {LANGUAGE_EN, LANGUAGE_FR, LANGUAGE_DE,
                                                     LANGUAGE_IT, LANGUAGE_ES};

// "en", "fr", "de", "it", "es".
const char* language_code(plate_language language);
// The language's own name: "English", "Français", ...
const char* language_name(plate_language language);

// The language of a code ("fr"), or of a locale's name ("fr_FR.UTF-8", "de-CH", "es"):
// false when it is none of the plate's.
bool language_of(std::string_view code, plate_language& language);

// The first of the plate's languages in a list of language preferences, as the
// environment gives them (LANGUAGE's "fr:de", a locale name) or a browser does
// (Accept-Language: "fr-CH, fr;q=0.9, en;q=0.8", the highest q first); English when
// none is.
plate_language preferred_language(std::string_view preferences);

// tr: the text in that language, from the catalog; the text itself in English or where
// the catalog lacks it. The result stays valid for the life of the program. Safe from
// several threads.
const char* tr(plate_language language, const char* text);

// say: the pattern's translation with each %s replaced by the next of args, or %1$s,
// %2$s... by that one (a translation may put them in another order); %% is a percent sign.
// Numbers among args are written with decimal() first.
std::string say(plate_language language, const char* pattern,
                std::initializer_list<std::string> args = {});

// say with args put in as they are: texts the person typed, addresses and paths, which a
// decimal comma would break (127.0.0.1, plate-1.5.svg).
std::string say_as_given(plate_language language, const char* pattern,
                         std::initializer_list<std::string> args);

// A number's text with the language's decimal separator: "51.50" stays in English, is
// "51,50" in French, German, Italian and Spanish.
std::string decimal(plate_language language, std::string number_text);


// ---- dates and lines in the maker's language ---------------------------------------

struct calendar_date;

// A month's abbreviation as the plate writes it in a table or a date: "Jun", "juin",
// "Juni", "giu", "jun" (month 1 to 12).
const char* month_abbreviation(plate_language language, int month);
// The month's initial under the equation-of-time graph: "J", "G" for gennaio.
std::string month_initial(plate_language language, int month);
// A day of the year as the plate writes it: "21 Jun", "21 juin", "21. Juni".
std::string day_month_words(plate_language language, const calendar_date& date);

// The lines of a translated text: a marked text with line breaks ("\n") is a paragraph
// whose translation sets its own breaks.
std::vector<std::string> text_lines(std::string_view text);

}  // namespace plate
