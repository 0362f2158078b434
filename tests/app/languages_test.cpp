/*
 * Checks the per-language lookups: name, image index, help file, restart warning and date formats.
 * Known codes give fixed values. Unknown codes show their number as the name, get image -1 and
 * fall back to the English help file and warning. Formatted dates pad every field to two digits
 * and years to four.
 */
#include "app/languages.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace kestron {
namespace {

// Shared by English (code 2) and Italian (code 5), since Italian has no warning of its own.
constexpr std::string_view kEnglishRestart = "You must restart the program to effect the changes.";

TEST(Languages, KnownLanguageFacts) {
  struct Case {
    unsigned code;
    std::string_view name;
    int image;
    std::string_view help;
    std::string_view restart;
  };
  // Italian has its own name and image index but reuses the English help file and restart warning.
  const Case cases[] = {
      {1, "Hungarian", 9, "kesh_hun.hlp",
       "A nyelv váltása miatt a programnak újra kell indítania!"},
      {2, "English", 10, "kesh_eng.hlp", kEnglishRestart},
      {3, "Deutsch", 11, "kesh_ger.hlp", "Das Programm soll erneut gestartet werden"},
      {4, "Serbian", 19, "kesh_srb.hlp",
       "Morate restartovati program da bi se prihvatile promjene."},
      {5, "Italian", 20, "kesh_eng.hlp", kEnglishRestart},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_TRUE(IsKnownLanguage(c.code));
    EXPECT_EQ(LanguageName(c.code), c.name);
    EXPECT_EQ(LanguageImageIndex(c.code), c.image);
    EXPECT_EQ(HelpFileName(c.code), c.help);
    EXPECT_EQ(RestartWarning(c.code), c.restart);
  }
}

TEST(Languages, UnknownCodesShowTheirNumberAndFallBackToEnglish) {
  struct Case {
    unsigned code;
    std::string_view name;
  };
  // The extremes include the largest unsigned value, so the name must print the full number of the
  // code.
  const Case cases[] = {
      {0, "Code: 0"},
      {6, "Code: 6"},
      {7, "Code: 7"},
      {255, "Code: 255"},
      {4294967295u, "Code: 4294967295"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_FALSE(IsKnownLanguage(c.code));
    EXPECT_EQ(LanguageName(c.code), c.name);
    EXPECT_EQ(LanguageImageIndex(c.code), -1);
    EXPECT_EQ(HelpFileName(c.code), "kesh_eng.hlp");
    EXPECT_EQ(RestartWarning(c.code), kEnglishRestart);
  }
}

// Day 7 of month 3 so that a swapped day and month shows.
std::tm SampleTime(int year = 2026) {
  std::tm time{};
  time.tm_year = year - 1900;
  time.tm_mon = 2;
  time.tm_mday = 7;
  time.tm_hour = 4;
  time.tm_min = 5;
  time.tm_sec = 9;
  return time;
}

TEST(Languages, DateAndTimeFormats) {
  struct Case {
    unsigned code;
    std::string_view date_time_format;
    std::string_view date_format;
    std::string date_time;
    std::string date;
  };
  // Code 0 gives empty formats and empty output. Code 7, which is also unknown, still gets the
  // day-first format, so the two unknown codes are treated differently for dates.
  const Case cases[] = {
      {0, "", "", "", ""},
      {1, "yyyy.mm.dd  hh:nn:ss", "yyyy.mm.dd", "2026.03.07  04:05:09", "2026.03.07"},
      {2, "dd.mm.yyyy  hh:nn:ss", "dd.mm.yyyy", "07.03.2026  04:05:09", "07.03.2026"},
      {3, "dd.mm.yyyy  hh:nn:ss", "dd.mm.yyyy", "07.03.2026  04:05:09", "07.03.2026"},
      {4, "dd.mm.yyyy  hh:nn:ss", "dd.mm.yyyy", "07.03.2026  04:05:09", "07.03.2026"},
      {5, "dd.mm.yyyy  hh:nn:ss", "dd.mm.yyyy", "07.03.2026  04:05:09", "07.03.2026"},
      {7, "dd.mm.yyyy  hh:nn:ss", "dd.mm.yyyy", "07.03.2026  04:05:09", "07.03.2026"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(DateTimeFormat(c.code), c.date_time_format);
    EXPECT_EQ(DateFormat(c.code), c.date_format);
    EXPECT_EQ(FormatDateTime(SampleTime(), c.code), c.date_time);
    EXPECT_EQ(FormatDate(SampleTime(), c.code), c.date);
  }
}

TEST(Languages, TwoDigitFieldsAndFourDigitYears) {
  std::tm time{};
  time.tm_year = 2026 - 1900;
  time.tm_mon = 11;
  time.tm_mday = 12;
  time.tm_hour = 13;
  time.tm_min = 5;
  time.tm_sec = 9;
  // Month 11 is the twelfth month because tm_mon counts from zero. Only code 1 puts the year
  // first.
  EXPECT_EQ(FormatDateTime(time, 1), "2026.12.12  13:05:09");
  EXPECT_EQ(FormatDateTime(time, 3), "12.12.2026  13:05:09");
  // Years before 1000 still take four digits.
  EXPECT_EQ(FormatDate(SampleTime(987), 1), "0987.03.07");
  EXPECT_EQ(FormatDate(SampleTime(987), 2), "07.03.0987");
}

}  // namespace
}  // namespace kestron
