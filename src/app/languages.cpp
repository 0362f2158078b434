/*
 * Answers language questions from a fixed table of five rows indexed by code minus one. Find turns
 * a code into a row or null, and each public function falls back on null: a "Code: N" name, image
 * -1, or the English help file and warning. Date formats depend only on whether the code is 1
 * (year first) or not, and code 0 gets empty text.
 */
#include "app/languages.h"

#include <array>
#include <cstdio>

namespace kestron {
namespace {

struct LanguageFacts {
  std::string_view name;
  int image_index;
  std::string_view help_file;
  std::string_view restart_warning;
};

constexpr std::string_view kEnglishHelp = "kesh_eng.hlp";
// Shared by the English and Italian rows and used as the fallback for unknown codes.
constexpr std::string_view kEnglishRestart = "You must restart the program to effect the changes.";

// Indexed by code - 1.
constexpr std::array<LanguageFacts, 5> kLanguages = {{
    {"Hungarian", 9, "kesh_hun.hlp", "A nyelv váltása miatt a programnak újra kell indítania!"},
    {"English", 10, kEnglishHelp, kEnglishRestart},
    {"Deutsch", 11, "kesh_ger.hlp", "Das Programm soll erneut gestartet werden"},
    {"Serbian", 19, "kesh_srb.hlp", "Morate restartovati program da bi se prihvatile promjene."},
    {"Italian", 20, kEnglishHelp, kEnglishRestart},
}};

const LanguageFacts* Find(unsigned code) {
  // The range check comes before code - 1, so code 0 never wraps round to a huge unsigned index.
  return IsKnownLanguage(code) ? &kLanguages[code - 1] : nullptr;
}

// Hungarian writes the year first; the other languages the day first.
bool YearFirst(unsigned code) {
  return code == 1;
}

std::string FormatDatePart(const std::tm& time, unsigned code) {
  char buffer[64];
  // For 5 March 2026 (tm_year 126, tm_mon 2), code 1 gives "2026.03.05" and code 2 gives
  // "05.03.2026".
  const int year = time.tm_year + 1900;
  const int month = time.tm_mon + 1;
  if (YearFirst(code)) {
    std::snprintf(buffer, sizeof buffer, "%04d.%02d.%02d", year, month, time.tm_mday);
  } else {
    std::snprintf(buffer, sizeof buffer, "%02d.%02d.%04d", time.tm_mday, month, year);
  }
  return buffer;
}

}  // namespace

bool IsKnownLanguage(unsigned code) {
  return code >= 1 && code <= kLanguages.size();
}

std::string LanguageName(unsigned code) {
  if (const LanguageFacts* facts = Find(code)) return std::string(facts->name);
  return "Code: " + std::to_string(code);
}

int LanguageImageIndex(unsigned code) {
  const LanguageFacts* facts = Find(code);
  return facts ? facts->image_index : -1;
}

std::string_view HelpFileName(unsigned code) {
  const LanguageFacts* facts = Find(code);
  return facts ? facts->help_file : kEnglishHelp;
}

std::string_view DateTimeFormat(unsigned code) {
  // Code 0 is checked before YearFirst, so it gets empty text while an unknown code such as 7 gets
  // the day-first form.
  if (code == 0) return {};
  return YearFirst(code) ? "yyyy.mm.dd  hh:nn:ss" : "dd.mm.yyyy  hh:nn:ss";
}

std::string_view DateFormat(unsigned code) {
  if (code == 0) return {};
  return YearFirst(code) ? "yyyy.mm.dd" : "dd.mm.yyyy";
}

std::string FormatDateTime(const std::tm& time, unsigned code) {
  if (code == 0) return {};
  char clock[64];
  // The two leading blanks separate the clock from the date, matching the "  hh:nn:ss" part of
  // DateTimeFormat.
  std::snprintf(clock, sizeof clock, "  %02d:%02d:%02d", time.tm_hour, time.tm_min, time.tm_sec);
  return FormatDatePart(time, code) + clock;
}

std::string FormatDate(const std::tm& time, unsigned code) {
  if (code == 0) return {};
  return FormatDatePart(time, code);
}

std::string_view RestartWarning(unsigned code) {
  const LanguageFacts* facts = Find(code);
  return facts ? facts->restart_warning : kEnglishRestart;
}

}  // namespace kestron
