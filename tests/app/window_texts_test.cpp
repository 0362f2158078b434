/*
 * Checks the per-window text tables through WindowTexts, WindowText and TextWindowFromNumber.
 * kAllWindows lists the windows the table tests walk. For each one, WindowTexts gives rows that
 * pair a control name with one text per language; rows index languages from 0, while WindowText
 * takes a language code counted from 1. The table tests check that the tables are complete, valid
 * UTF-8, free of repeated control names within a window, and that each translation keeps the
 * English text's shape. The lookup tests cover the choice of language, the fallback for unknown
 * codes, exact matching of control names and the mapping from window numbers to windows.
 */
#include "app/window_texts.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace kestron {
namespace {

// Every TextWindow the table tests visit. A window left out here is skipped by all of them,
// including the numbering test that reads each enumerator's value.
constexpr TextWindow kAllWindows[] = {
    TextWindow::Logo,
    TextWindow::Main,
    TextWindow::Parameters,
    TextWindow::OnLine,
    TextWindow::DigitalEvents,
    TextWindow::EvaluatedEvents,
    TextWindow::Print,
    TextWindow::ParameterChange,
    TextWindow::DeviceSelection,
    TextWindow::FileOpen,
    TextWindow::TreeSelect,
    TextWindow::StationCodes,
    TextWindow::TimeSettings,
    TextWindow::Controls,
    TextWindow::ControlConfirm,
    TextWindow::FileSave,
    TextWindow::Equations,
    TextWindow::ProtocolMonitor,
    TextWindow::ModemDialer,
    TextWindow::ModemSettings,
    TextWindow::CommParameters,
    TextWindow::Documentation,
    TextWindow::Router,
    TextWindow::Recorder,
    TextWindow::GraphicDigital,
    TextWindow::WriteParametersToFile,
    TextWindow::PrintHeaders,
};

// Row texts are indexed from 0 while WindowText takes codes from 1. Code 2 is English, as
// EnglishTextsAreTheKnownOnes and PicksTheLanguageByItsCode show, so it sits at index 1.
constexpr size_t kEnglish = 1;  // index of language code 2

// Builds the label printed with a failed expectation. The language is printed as its code (index +
// 1) so that it matches the numbers WindowText takes; index 1 prints as "language 2".
std::string Where(TextWindow window, const WindowTextRow& row, size_t language) {
  return "window " + std::to_string(static_cast<int>(window)) + " control " +
         std::string(row.control) + " language " + std::to_string(language + 1);
}

// Walks the string one encoded character at a time. The lead byte sets how many continuation bytes
// must follow, and each of those must have the bit pattern 10xxxxxx. Lead bytes from 0x80 to 0xC1
// and above 0xF4 are refused at once.
bool IsValidUtf8(std::string_view text) {
  size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<unsigned char>(text[i]);
    size_t follow = 0;
    if (lead < 0x80) {
      follow = 0;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
      follow = 1;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      follow = 2;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      follow = 3;
    } else {
      return false;
    }
    // Refuses a sequence cut off at the end before the loop below could read past the string. For
    // "\xC3" alone, i is 0 and follow is 1, and 0 + 1 >= 1, so the result is false.
    if (i + follow >= text.size() && follow > 0) return false;
    for (size_t k = 1; k <= follow; ++k) {
      if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
    }
    // Steps over the lead byte and its continuations. "é" stored as C3 A9 moves i on by 2.
    i += follow + 1;
  }
  return true;
}

// Counts the spaces before the first other character; only ' ' counts, not tabs. An empty or
// all-blank string counts as wholly blank, so "   " gives 3.
size_t LeadingBlanks(std::string_view text) {
  const size_t pos = text.find_first_not_of(' ');
  return pos == std::string_view::npos ? text.size() : pos;
}

// The same count taken from the end. For "  set ", find_last_not_of gives 4, so 6 - 4 - 1 = 1
// trailing blank.
size_t TrailingBlanks(std::string_view text) {
  const size_t pos = text.find_last_not_of(' ');
  return pos == std::string_view::npos ? text.size() : text.size() - pos - 1;
}

// The Logo window must have no rows at all. Every other listed window needs at least one row, and
// each row needs a non-empty, well-formed UTF-8 text in every language.
TEST(WindowTextTables, EveryWindowButTheLogoHasTextsInAllLanguages) {
  EXPECT_TRUE(WindowTexts(TextWindow::Logo).empty());
  for (TextWindow window : kAllWindows) {
    if (window == TextWindow::Logo) continue;
    const auto rows = WindowTexts(window);
    EXPECT_FALSE(rows.empty()) << "window " << static_cast<int>(window);
    for (const WindowTextRow& row : rows) {
      for (size_t language = 0; language < kLanguageCount; ++language) {
        EXPECT_FALSE(row.text[language].empty()) << Where(window, row, language);
        EXPECT_TRUE(IsValidUtf8(row.text[language])) << Where(window, row, language);
      }
    }
  }
}

TEST(WindowTextTables, ControlNamesAreUniqueWithinAWindow) {
  for (TextWindow window : kAllWindows) {
    // Names need only be unique per window, so the set starts afresh for each one; "caption", for
    // instance, appears in many windows.
    std::set<std::string_view> seen;
    for (const WindowTextRow& row : WindowTexts(window)) {
      EXPECT_FALSE(row.control.empty()) << "window " << static_cast<int>(window);
      // insert's second member is false when the name was already in the set, which marks a
      // repeat.
      EXPECT_TRUE(seen.insert(row.control).second)
          << "window " << static_cast<int>(window) << " repeats " << row.control;
    }
  }
}

// The English text is the reference for each row's shape. A translation must carry an '&' exactly
// when the English does, and then only one, followed by a non-blank character. Its counts of
// leading and trailing blanks and its final colon must match the English too, so every language's
// form of "  set " must start with two spaces and end with one.
TEST(WindowTextTables, TranslationsKeepAcceleratorsBlanksAndColons) {
  for (TextWindow window : kAllWindows) {
    for (const WindowTextRow& row : WindowTexts(window)) {
      const std::string_view english = row.text[kEnglish];
      const bool accelerator = english.find('&') != std::string_view::npos;
      const bool colon = english.ends_with(':');
      for (size_t language = 0; language < kLanguageCount; ++language) {
        const std::string_view text = row.text[language];
        const size_t amp = text.find('&');
        EXPECT_EQ(amp != std::string_view::npos, accelerator) << Where(window, row, language);
        if (accelerator && amp != std::string_view::npos) {
          // One accelerator, in front of a letter.
          EXPECT_EQ(text.find('&', amp + 1), std::string_view::npos)
              << Where(window, row, language);
          // ASSERT ends this test when '&' is the last character, so the next check never reads
          // past the end of the text.
          ASSERT_LT(amp + 1, text.size()) << Where(window, row, language);
          EXPECT_NE(text[amp + 1], ' ') << Where(window, row, language);
        }
        EXPECT_EQ(LeadingBlanks(text), LeadingBlanks(english)) << Where(window, row, language);
        EXPECT_EQ(TrailingBlanks(text), TrailingBlanks(english)) << Where(window, row, language);
        EXPECT_EQ(text.ends_with(':'), colon) << Where(window, row, language);
      }
    }
  }
}

// Counts every row of every window for each non-English language. At least 80% of those rows must
// differ from the English, which leaves room for a few identical texts.
TEST(WindowTextTables, TranslationsAreNotCopiesOfTheEnglish) {
  for (size_t language = 0; language < kLanguageCount; ++language) {
    if (language == kEnglish) continue;
    size_t rows = 0;
    size_t differing = 0;
    for (TextWindow window : kAllWindows) {
      for (const WindowTextRow& row : WindowTexts(window)) {
        ++rows;
        if (row.text[language] != row.text[kEnglish]) ++differing;
      }
    }
    ASSERT_GT(rows, 0u);
    // The percentage is compared as products of integers, so nothing is lost to rounding. With 250
    // rows, 200 differing passes (20000 >= 20000), while 199 fails.
    EXPECT_GE(differing * 100, rows * 80)
        << "language " << language + 1 << ": " << differing << " of " << rows << " differ";
  }
}

// Pins the English texts character for character, blanks included, such as the two leading blanks
// of setPrefix and the trailing blank of titleFromDevice.
TEST(WindowTextTables, EnglishTextsAreTheKnownOnes) {
  struct Case {
    TextWindow window;
    std::string_view control;
    std::string_view english;
  };
  const Case cases[] = {
      {TextWindow::Main, "caption", "Kestrona parameters"},
      {TextWindow::Main, "devicePropertiesMenu", "Device &properties"},
      {TextWindow::Main, "tipm", "&Select device"},
      {TextWindow::Main, "kodm", "Station and device &codes"},
      {TextWindow::Main, "konyvtarm", "Device &directory"},
      {TextWindow::Main, "timesetm", "&Time settings"},
      {TextWindow::Main, "pardirm", "&Directory"},
      {TextWindow::Main, "parOpenm", "&Open"},
      {TextWindow::Main, "parSavem", "&Save"},
      {TextWindow::Main, "resetParm", "&Reset parameters"},
      {TextWindow::Main, "clearEqum", "&Clear equtations"},
      {TextWindow::Main, "esemOpenm", "&Open event file"},
      {TextWindow::Main, "digSavem", "&Save event file"},
      {TextWindow::Main, "esemkonyvtm", "Event files &directory"},
      {TextWindow::Main, "dkonyvtarm", "Event files &directory"},
      {TextWindow::Main, "cyclicMenu", "&Ciclyc request"},
      {TextWindow::Main, "idocikl", "&Device time"},
      {TextWindow::Main, "olcikl", "&On-line data"},
      {TextWindow::Main, "commstopm", "&Communication paused"},
      {TextWindow::Main, "Prdbm", "&Protocol debug"},
      {TextWindow::Main, "controlwm", "&Controls"},
      {TextWindow::Main, "equationwm", "&Equations"},
      {TextWindow::Parameters, "caption", "Parameters"},
      {TextWindow::Parameters, "captionFromDevice", "Parameters [from device]"},
      {TextWindow::Parameters, "setPrefix", "  set "},
      {TextWindow::Parameters, "setOf", " of "},
      {TextWindow::OnLine, "caption", "On-line information"},
      {TextWindow::OnLine, "captionPaused", "On-line information [paused]"},
      {TextWindow::DigitalEvents, "captionFromFile", "Digital events [from file]"},
      {TextWindow::EvaluatedEvents, "caption", "Evaulated events"},
      {TextWindow::EvaluatedEvents, "titleFromDevice", "Evaulated events [from device] "},
      {TextWindow::EvaluatedEvents, "demoPicture", "[demo picture]"},
      {TextWindow::Print, "titleLabel", "Title:"},
      {TextWindow::Print, "Label6", "Total page(s):"},
      {TextWindow::Print, "ComboBox1", "<Select>"},
      {TextWindow::Print, "itemEquationsText", "Equatations (text based)"},
      {TextWindow::ParameterChange, "caption", "Modify parameter"},
      {TextWindow::ParameterChange, "multiplyCheck", "Multiple by 10"},
      {TextWindow::DeviceSelection, "encryptedCheck", "Use encrypted files"},
      {TextWindow::DeviceSelection, "requiredFilesLabel", "Required files to open the device:"},
      {TextWindow::FileOpen, "dateLabel", "Date of creation:"},
      {TextWindow::TreeSelect, "okButton", "Ok"},
      {TextWindow::TreeSelect, "cancelButton", "Cancel"},
      {TextWindow::TreeSelect, "helpButton", "Help"},
      {TextWindow::TreeSelect, "labelDevice", "  Current device directory:"},
      {TextWindow::TreeSelect, "labelEvents", "Current event files directory:"},
      {TextWindow::StationCodes, "caption", "Select device and station code"},
      {TextWindow::StationCodes, "globalCodesCheck", "Use global codes"},
      {TextWindow::TimeSettings, "pcTimeLabel", "Current PC time is"},
      {TextWindow::TimeSettings, "BitBtn4", "to Your time"},
      {TextWindow::Controls, "caption", "Controls"},
      {TextWindow::ControlConfirm, "Label1", "You tried to issue this command:"},
      {TextWindow::FileSave, "fileNameLabel", "The name of the file to save:"},
      {TextWindow::Equations, "Label1", "Remaining resources:"},
      {TextWindow::Equations, "CheckBox1", "Always on"},
      {TextWindow::Equations, "orgate",
       "Left button:delete last OR connction - Right button:add new OR connection"},
      {TextWindow::ProtocolMonitor, "caption", "Protocol debug"},
      {TextWindow::ProtocolMonitor, "binl", "Bytes in:"},
      {TextWindow::ProtocolMonitor, "framel", "Frame errors"},
      {TextWindow::ProtocolMonitor, "countLabel", "Nr. of datas:"},
      {TextWindow::ProtocolMonitor, "deviceControlPage", "Device control"},
      {TextWindow::ModemDialer, "caption", "Dialer"},
      {TextWindow::ModemSettings, "hangupLabel", "Hang-up command:"},
      {TextWindow::CommParameters, "caption", "Communication paraméters"},
      {TextWindow::CommParameters, "GroupBox1", "Kestrona direction"},
      {TextWindow::CommParameters, "linkAddressLabel", "Link address:"},
      {TextWindow::Documentation, "filesLabel", "List of the stored files:"},
      {TextWindow::Recorder, "zavFileItem", "Zav file"},
      {TextWindow::Recorder, "textFilter", "Text file [*.txt]|*.txt"},
      {TextWindow::GraphicDigital, "SpeedButton1", "Horizontal strech"},
      {TextWindow::GraphicDigital, "ToolButton4", "Chanel selection"},
      {TextWindow::GraphicDigital, "dayselCaption", "Select one day"},
      {TextWindow::GraphicDigital, "chselViewLabel", "Chanels to view:"},
      {TextWindow::WriteParametersToFile, "caption", "Write parameters to file"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(WindowText(c.window, c.control, 2), c.english)
        << "window " << static_cast<int>(c.window) << " control " << c.control;
  }
}

// Codes from 1 to kLanguageCount pick the texts in table order, so code 1 gives the first array
// entry and code 2 the English one.
TEST(WindowText, PicksTheLanguageByItsCode) {
  const std::string_view command[] = {"Parancs", "Command", "Befehl", "Komanda", "Comando"};
  for (unsigned language = 1; language <= kLanguageCount; ++language) {
    EXPECT_EQ(WindowText(TextWindow::Controls, "commandButton", language), command[language - 1])
        << "language " << language;
  }
}

// Codes outside the known range (0, 6, 7 and 255 here) fall back to code 1, the Hungarian texts,
// for more than one window.
TEST(WindowText, AnUnknownLanguageKeepsTheHungarianTexts) {
  for (unsigned language : {0u, 6u, 7u, 255u}) {
    EXPECT_EQ(WindowText(TextWindow::Parameters, "caption", language),
              WindowText(TextWindow::Parameters, "caption", 1))
        << "language " << language;
    EXPECT_EQ(WindowText(TextWindow::Main, "tipm", language), "Készülék &kiválasztása")
        << "language " << language;
  }
}

// An unknown control, or a window with no rows, gives std::nullopt rather than an empty string.
TEST(WindowText, NothingForAnUnknownControl) {
  EXPECT_EQ(WindowText(TextWindow::Parameters, "noSuchControl", 2), std::nullopt);
  EXPECT_EQ(WindowText(TextWindow::Logo, "caption", 2), std::nullopt);
  // Control names match exactly.
  EXPECT_EQ(WindowText(TextWindow::Parameters, "Caption", 2), std::nullopt);
}

// Only the low seven bits of the number choose the window. 129 & 0x7F = 1 gives Main, 258 keeps
// only 2 and gives Parameters, and 150 keeps 22 and gives Documentation. The numbers 20 and 23
// have no window, and neither do 100 to 127.
TEST(WindowTextNumbers, OnlyTheLowSevenBitsCount) {
  struct Case {
    unsigned number;
    std::optional<TextWindow> window;
  };
  const Case cases[] = {
      {0, TextWindow::Logo},
      {1, TextWindow::Main},
      {129, TextWindow::Main},
      {2 + 256, TextWindow::Parameters},
      {19, TextWindow::ModemSettings},
      {20, std::nullopt},
      {148, std::nullopt},  // 20 with the high bit
      {21, TextWindow::CommParameters},
      {22 + 128, TextWindow::Documentation},
      {23, std::nullopt},
      {100, std::nullopt},  // the directly applied windows have no number
      {127, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TextWindowFromNumber(c.number), c.window) << "number " << c.number;
  }
}

// A window whose enumerator value is below 100 must map back to itself from that value. Windows at
// 100 or above have no number, as the case for 100 above shows.
TEST(WindowTextNumbers, EveryNumberedWindowIsReachedByItsOwnNumber) {
  for (TextWindow window : kAllWindows) {
    const auto number = static_cast<unsigned>(window);
    if (number >= 100) continue;
    EXPECT_EQ(TextWindowFromNumber(number), window) << "number " << number;
  }
}

}  // namespace
}  // namespace kestron
