/*
 * Checks that choosing a language shows one OK-only warning in the newly chosen language, and that
 * the chosen code is what SaveSettings stores. It then checks that access log time stamps follow
 * the date order of the language.
 */
#include <gtest/gtest.h>

#include "app/access_log.h"
#include "app/language_choice.h"
#include "app/reg_store.h"
#include "support/scripted_ui.h"

namespace kestron {
namespace {

TEST(LanguageChoice, WarnsInTheChosenLanguageAndIsSavedAtClose) {
  struct Case {
    unsigned from, to;
    const char* warning;
  };
  // The expected warning follows the target code, not the starting one, and choosing the current
  // language again still warns.
  const Case cases[] = {
      {2, 3, "Das Programm soll erneut gestartet werden"},
      {1, 5, "You must restart the program to effect the changes."},
      {4, 4, "Morate restartovati program da bi se prihvatile promjene."},  // the same again
      {3, 1, "A nyelv váltása miatt a programnak újra kell indítania!"},
  };
  for (const auto& c : cases) {
    testing::ScriptedUi ui;
    Settings settings;
    settings.language = c.from;
    SelectLanguage(settings, ui, c.to);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, c.warning);
    EXPECT_EQ(ui.messages[0].kind, MsgKind::Warning);
    EXPECT_EQ(ui.messages[0].buttons, MsgButtons::Ok);
    RegStore store;
    SaveSettings(store, settings, false, 0);
    EXPECT_EQ(store.ReadInteger(kMainKey, "Language"), static_cast<int32_t>(c.to));
  }
}

TEST(AccessLog, TimeStampFollowsTheLanguage) {
  std::tm parts{};
  parts.tm_year = 126;
  parts.tm_mon = 11;
  parts.tm_mday = 12;
  parts.tm_hour = 13;
  parts.tm_min = 5;
  parts.tm_sec = 9;
  // A tm_isdst of -1 lets mktime decide daylight saving itself, so the stamp reads back the same
  // local clock fields that were set here.
  parts.tm_isdst = -1;
  const std::time_t when = std::mktime(&parts);
  EXPECT_EQ(AccessLogTimeStamp(when, 1), "2026.12.12  13:05:09");
  // Code 7 is not a known language, yet it gets the same day-first order as the known codes other
  // than 1.
  for (unsigned language : {2u, 3u, 4u, 5u, 7u}) {
    EXPECT_EQ(AccessLogTimeStamp(when, language), "12.12.2026  13:05:09") << language;
  }
}

}  // namespace
}  // namespace kestron
