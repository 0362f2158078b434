// The screen file: three sections of screens (parameter, on-line, evaluated
// event), each screen a text part of up to 25 rows with value field tags,
// then a definition part that says what each field shows and how.

#include <algorithm>
#include <cctype>
#include <vector>

#include "device/description_parse.h"

namespace kestron::description {
namespace {

constexpr int kRowsPerScreen = 25;
constexpr size_t kMaxTagChars = 4;
constexpr size_t kMaxDefinitionWords = 9;
// The last screen whose rows still have a 16-bit pixel position.
constexpr int kMaxScreens = 65535 / (kRowsPerScreen * 12);

// How a text part or a definition part ended.
enum class PartEnd { Rows, Star, Percent, EndMarker };

// Turns a screen row into its fixed text, adding a value field for each tag.
std::string TagScan(ParseContext& c, const std::string& row_text, uint8_t kind, int screen,
                    int row) {
  auto& fields = c.model.FieldsOfKind(kind);
  std::string out;
  size_t i = 0;
  while (i < row_text.size()) {
    if (row_text[i] != '#') {
      out += row_text[i++];
      continue;
    }
    ++i;
    std::string tag;
    while (i < row_text.size() && row_text[i] != ' ' && row_text[i] != '#') tag += row_text[i++];
    if (tag.size() > kMaxTagChars) c.Error2(Msg::TooManyDigitsAfterHash);
    if (i < row_text.size()) ++i;  // the blank or "#" that ended the tag
    TScreen_field field;
    field.tag = tag;
    field.screen = static_cast<uint8_t>(screen);
    field.row = static_cast<uint16_t>((screen - 1) * kRowsPerScreen + row);
    field.column = static_cast<uint16_t>(out.size());
    if (!fields.Add(std::move(field)))
      c.Warn("value field table full, field #" + tag + " left out");
    out += ' ';
  }
  return out;
}

std::vector<std::string> Words(const std::string& line) {
  std::vector<std::string> words;
  size_t i = 0;
  while (i < line.size() && words.size() < kMaxDefinitionWords) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    if (i >= line.size()) break;
    const size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
    words.push_back(line.substr(start, std::min<size_t>(i - start, kMaxNameLength)));
  }
  return words;
}

void ApplyDefinition(ParseContext& c, const std::string& line, uint8_t kind, int screen) {
  const auto words = Words(line);
  if (words.size() < 2) c.Error2(Msg::RowTooFewParameters);
  const std::string tag = words[0].substr(1);
  uint8_t width = 1;
  uint8_t decimals = 0;
  uint8_t mode = kModeDecimal;
  if (words.size() > 2) {
    const auto value = ParseInteger(words[2]);
    if (!value || *value < 0 || *value > 255) c.Error2(Msg::ThirdDataInvalid);
    width = static_cast<uint8_t>(*value);
  }
  if (words.size() > 3) {
    const std::string& word = words[3];
    const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(word[0])));
    if (word.size() == 1 && (letter == 'D' || letter == 'H' || letter == 'E')) {
      mode = letter == 'D' ? kModeDecimal : letter == 'H' ? kModeHex : kModeExponent;
      if (mode == kModeExponent && words.size() > 4 &&
          std::isdigit(static_cast<unsigned char>(words[4][0]))) {
        decimals = static_cast<uint8_t>(words[4][0] - '0');
      }
    } else {
      const auto value = ParseInteger(word);
      if (!value || *value < 0 || *value > 255) c.Error2(Msg::FourthDataInvalid);
      decimals = static_cast<uint8_t>(*value);
    }
  }
  for (auto& field : c.model.FieldsOfKind(kind)) {
    if (field.tag == tag && field.screen == screen) {
      field.variable = words[1];
      field.width = width;
      field.decimals = decimals;
      field.mode = mode;
      return;
    }
  }
}

// Reads the screens of one section.
void ReadSection(ParseContext& c, uint8_t kind) {
  int screen = 1;
  while (true) {
    const bool kept = screen <= kMaxScreens;
    if (screen == kMaxScreens + 1)
      c.Warn("more than " + std::to_string(kMaxScreens) + " screens: the rest left out");
    PartEnd text_end = PartEnd::Rows;
    for (int row = 1; row <= kRowsPerScreen; ++row) {
      const std::string line = c.text.ReadLine();
      if (DescriptionText::IsEndMarker(line)) c.Error7(Msg::ScreenTooFewRows);
      const char first = FirstCharacter(line);
      if (first == '%' || first == '*') {
        text_end = first == '%' ? PartEnd::Percent : PartEnd::Star;
        break;
      }
      if (first == ';' || first == '\0' || !kept) continue;
      TStatic_text text;
      text.top = static_cast<uint16_t>(((screen - 1) * kRowsPerScreen + row) * 12);
      text.kind = kind;
      text.text = TagScan(c, line, kind, screen, row);
      if (!c.model.static_texts.Add(std::move(text))) c.Warn("fixed text table full, row left out");
    }
    if (text_end == PartEnd::Percent) return;

    PartEnd definitions_end = PartEnd::EndMarker;
    while (true) {
      const std::string line = c.text.ReadLine();
      if (DescriptionText::IsEndMarker(line)) break;
      const char first = FirstCharacter(line);
      if (first == '*' || first == '%') {
        definitions_end = first == '*' ? PartEnd::Star : PartEnd::Percent;
        break;
      }
      if (first == ';' || first == '\0') continue;
      if (kept) ApplyDefinition(c, line, kind, screen);
    }
    ++screen;
    // "%" and the end of the file end the section; "*" starts the next screen.
    if (definitions_end != PartEnd::Star) return;
  }
}

}  // namespace

void ReadScreenFile(ParseContext& context) {
  for (uint8_t kind : {kParameterScreen, kOnLineScreen, kEventScreen}) ReadSection(context, kind);
}

}  // namespace kestron::description
