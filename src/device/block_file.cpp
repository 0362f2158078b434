// The block file: parameter variables, on-line variables and evaluators,
// event variables and evaluators, recorder channels, bit texts and controls,
// in that order. Most sections are blocks of lines ended by "*"; a "%" line
// or the end of the file closes a section.

#include <algorithm>
#include <cctype>
#include <vector>

#include "device/description_parse.h"

namespace kestron::description {
namespace {

// ReadBlock keeps at most this many lines of a block; it still reads the rest up to the block end
// but only flags them with too_long.
constexpr size_t kMaxBlockLines = 10;
// Upper bound for the dot filler of an "S" parameter, so a declared length of 100 gives 78 dots.
constexpr size_t kMaxTextLength = 78;

// One block as ReadBlock returns it: kept lines with skipped lines already dropped, plus how the
// block ended.
struct Block {
  std::vector<std::string> lines;
  bool last = false;      // ended by "%" or the end of the file
  bool at_end = false;    // the file ended
  bool too_long = false;  // more than ten lines before the block end
  char end_first = '\0';  // first character of the line that ended the block
  bool Empty() const { return lines.empty(); }
};

// Leading blanks go while two characters remain, trailing blanks while one
// remains; a line that still starts with a blank is a comment.
std::string Prepare(std::string line) {
  // Example: "   ab  " loses three leading blanks and becomes "ab" after the trailing loop. "  x"
  // keeps one blank (" x"), and an all-blank line ends as " ", so both are then skipped as
  // comments.
  size_t lead = 0;
  while (lead < line.size() && line[lead] == ' ' && line.size() - lead > 2) ++lead;
  line.erase(0, lead);
  while (line.size() > 1 && line.back() == ' ') line.pop_back();
  return line;
}

// Empty lines, ";" lines and lines still starting with a blank after Prepare are not data.
bool Skipped(const std::string& line) {
  return line.empty() || line[0] == ';' || line[0] == ' ';
}

// Reads lines until "*", "%" or the end marker; the terminating line itself is not stored.
Block ReadBlock(ParseContext& c) {
  Block block;
  while (true) {
    const std::string raw = c.text.ReadLine();
    if (DescriptionText::IsEndMarker(raw)) {
      block.at_end = true;
      // Hitting the end marker with lines gathered makes this the final block; an empty block at
      // the end only sets at_end.
      block.last = !block.lines.empty();
      return block;
    }
    const std::string line = Prepare(raw);
    if (Skipped(line)) continue;
    // line[0] is safe here because Skipped has already dropped empty lines.
    if (line[0] == '*' || line[0] == '%') {
      block.end_first = line[0];
      block.last = line[0] == '%';
      return block;
    }
    if (block.lines.size() < kMaxBlockLines) {
      block.lines.push_back(line);
    } else {
      block.too_long = true;
    }
  }
}

std::string Name(const std::string& line) {
  return line.substr(0, kMaxNameLength);
}

// Strips blanks from both ends; a line of only blanks gives "".
std::string Trimmed(const std::string& line) {
  const size_t first = line.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  const size_t last = line.find_last_not_of(' ');
  return line.substr(first, last - first + 1);
}

// Numbers are 1-based; asking past the block's lines returns a shared empty string, so callers can
// read optional lines without a size check.
const std::string& Line(const Block& block, size_t number) {
  static const std::string kNone;
  return number <= block.lines.size() ? block.lines[number - 1] : kNone;
}

// Each block is one parameter: name, type letter, then type-specific lines; the section ends at an
// empty block or at a block marked last.
void ReadParameters(ParseContext& c) {
  auto& m = c.model;
  while (true) {
    const Block block = ReadBlock(c);
    if (block.Empty()) {
      // Only a lone "%" ends the section quietly; an empty "*" block or an end-of-file empty block
      // reports the wrong start.
      if (!block.last && !block.at_end && block.end_first != '%') c.Error2(Msg::FileBeginWrong);
      if (block.at_end) c.Error2(Msg::FileBeginWrong);
      break;
    }
    if (block.too_long) c.Warn("parameter block longer than ten lines: the rest ignored");
    TPara_valtozok p;
    std::string name = Line(block, 1);
    // A leading "@" is removed from the name and clears is_protected.
    if (!name.empty() && name[0] == '@') {
      name.erase(0, 1);
      p.is_protected = false;
    }
    p.name = Name(name);
    const std::string& type_line = Line(block, 2);
    // A missing type line is looked up as a blank, which falls into the unknown-type message
    // ending in that letter.
    const char letter = type_line.empty() ? ' ' : type_line[0];
    const auto code = TypeCodeFromLetter(letter);
    if (!code) c.Error9(std::string(c.messages.Text(Msg::UnknownType)) + letter);
    p.type = *code;
    const auto int32 = [&](size_t n) { return ToInt32(Line(block, n), c.messages); };
    // Reads 64 bits and keeps the low 32 as signed, so a "U" maximum of 4294967295 is stored as
    // -1.
    const auto low32 = [&](size_t n) {
      return static_cast<int32_t>(static_cast<uint32_t>(ToInt64(Line(block, n), c.messages)));
    };
    switch (p.type) {
      case type_code::kC:
      case type_code::kB:
      case type_code::kI:
        p.minimum = int32(3);
        p.maximum = int32(4);
        p.step = int32(5);
        // Integer types start at their minimum.
        p.value = p.minimum;
        break;
      case type_code::kW:
      case type_code::kL:
      case type_code::kU:
        p.minimum = low32(3);
        p.maximum = low32(4);
        p.step = low32(5);
        p.value = p.minimum;
        break;
      case type_code::kR:
        p.real_minimum = ToReal(Line(block, 3), c.messages);
        p.real_maximum = ToReal(Line(block, 4), c.messages);
        p.real_step = ToReal(Line(block, 5), c.messages);
        p.real_value = p.real_minimum;
        break;
      case type_code::kS:
        // For a text the third line is its length, stored as both minimum and maximum;
        // ParameterBlockLength later counts it modulo 256.
        p.minimum = p.maximum = int32(3);
        p.text.assign(static_cast<size_t>(std::clamp<int32_t>(p.minimum, 0, kMaxTextLength)), '.');
        break;
      case type_code::kN:
        p.minimum = int32(3);
        p.maximum = int32(4);
        p.value = p.minimum;
        p.text = "-";
        break;
      case type_code::kT:
      case type_code::kO:
        // A "T" parameter reserves 21 NUL characters; both "T" and "O" switch equations on.
        if (p.type == type_code::kT) p.text.assign(21, '\0');
        m.equations = true;
        // Only a block of exactly three lines sets the equation maximum, truncated to 16 bits.
        if (block.lines.size() == 3) m.max_equation_elements = static_cast<uint16_t>(int32(3));
        break;
      default:
        break;
    }
    // A full table drops the parameter but reading continues.
    if (!m.parameters.Add(std::move(p))) c.Warn("parameter table full: parameter left out");
    if (block.last) break;
  }
  // Once any "T" or "O" is present, some block must have given a nonzero maximum.
  if (m.equations && m.max_equation_elements == 0) c.Error2(Msg::EquationMaximumMissing);
}

// Raw variables of the on-line or the event block: name and type, and for a
// text ("S") an optional third line with its length.
void ReadVariables(ParseContext& c, FixedTable<TOnLIne_valtozok, 1000>& table, Msg count_error,
                   bool clear_values) {
  // Each block is one variable; the section ends at an empty block that is last or closed by "%".
  while (true) {
    const Block block = ReadBlock(c);
    if (block.Empty() && block.last) return;
    if (block.Empty() && block.end_first == '%') return;
    const auto code = TypeCodeFromLetter(Line(block, 2).empty() ? ' ' : Line(block, 2)[0]);
    // Only an "S" variable may have a third line, its length.
    const bool text_with_length = block.lines.size() == 3 && code == type_code::kS;
    // Any other line count, or more than ten lines, reports the caller's count message.
    if ((block.lines.size() != 2 && !text_with_length) || block.too_long) c.Error2(count_error);
    TOnLIne_valtozok v;
    v.name = Name(Line(block, 1));
    // Letters outside the raw value types mean "no type": screens show "????????".
    v.type = code && *code <= type_code::kN ? *code : type_code::kNone;
    if (text_with_length)
      v.value = std::clamp<int32_t>(ToInt32(Line(block, 3), c.messages), 0, 255);
    // With clear_values false, every value except a text length is forced to 0.
    if (!clear_values) v.value = text_with_length ? v.value : 0;
    if (!table.Add(std::move(v))) c.Warn("variable table full: variable left out");
    if (block.last) return;
  }
}

// Each block is name, type, formula and optionally a false code and a true code: three or five
// lines.
void ReadEvaluators(ParseContext& c, FixedTable<TOnLine_kiertekelo, 1000>& table, Msg count_error) {
  while (true) {
    const Block block = ReadBlock(c);
    if (block.Empty() && (block.last || block.end_first == '%')) return;
    if ((block.lines.size() != 3 && block.lines.size() != 5) || block.too_long) {
      c.Error2(count_error);
    }
    TOnLine_kiertekelo e;
    e.name = Name(Line(block, 1));
    const auto code = TypeCodeFromLetter(Line(block, 2).empty() ? ' ' : Line(block, 2)[0]);
    e.type = code && *code <= type_code::kN ? *code : type_code::kNone;
    e.formula = Trimmed(Line(block, 3));
    // The two codes are truncated to 16 bits, so 70000 becomes 4464.
    if (block.lines.size() == 5) {
      e.false_code = static_cast<uint16_t>(ToInt32(Line(block, 4), c.messages));
      e.true_code = static_cast<uint16_t>(ToInt32(Line(block, 5), c.messages));
    }
    if (!table.Add(std::move(e))) c.Warn("evaluator table full: evaluator left out");
    if (block.last) return;
  }
}

// A number line; returns the first character of the line ('%' skips the next section).
char ReadNumberLine(ParseContext& c, uint16_t& number) {
  // Unlike ReadBlock this takes a single line, and a "*" is not treated as a terminator.
  while (true) {
    const std::string raw = c.text.ReadLine();
    if (DescriptionText::IsEndMarker(raw)) {
      // The end of the file gives number 0 and '\0', which callers treat like a normal number
      // line.
      number = 0;
      return '\0';
    }
    const std::string line = Prepare(raw);
    if (Skipped(line)) continue;
    if (line[0] == '%') {
      number = 0;
      return '%';
    }
    // Parsed as 32 bits and truncated to 16.
    number = static_cast<uint16_t>(ToInt32(line, c.messages));
    return line[0];
  }
}

void NameChannelsByDefault(ParseContext& c) {
  const std::string suffix(c.messages.Text(Msg::EventChannelSuffix));
  for (size_t n = 1; n <= kChannelCount; ++n) {
    c.model.channels[n - 1].name = ("???" + std::to_string(n) + suffix).substr(0, kMaxNameLength);
  }
}

// Each block is name, channel number, off code and on code; a later block for the same number
// overwrites the earlier one.
void ReadChannels(ParseContext& c) {
  while (true) {
    const Block block = ReadBlock(c);
    if (block.Empty() && (block.last || block.at_end || block.end_first == '%')) return;
    if (block.lines.size() != 4 || block.too_long) c.Error2(Msg::EventChannelRowCount);
    // Kept as 32 bits so an out-of-range number is caught before it indexes channels.
    const int32_t number = ToInt32(Line(block, 2), c.messages);
    const auto off = static_cast<uint16_t>(ToInt32(Line(block, 3), c.messages));
    const auto on = static_cast<uint16_t>(ToInt32(Line(block, 4), c.messages));
    // Channels are numbered 1 to 64; any other number names no channel.
    if (number >= 1 && number <= static_cast<int32_t>(kChannelCount)) {
      auto& channel = c.model.channels[static_cast<size_t>(number - 1)];
      channel.name = Name(Line(block, 1));
      channel.off_code = off;
      channel.on_code = on;
    } else {
      c.Warn("channel number " + std::to_string(number) + " is not 1 to 64: block ignored");
    }
    if (block.last) return;
  }
}

// Line-based rather than block-based: every text line gets the current kind and number, and a "*"
// context line resets both.
void ReadBitTexts(ParseContext& c) {
  uint8_t kind = kBitTextP;
  uint16_t number = 1;
  while (true) {
    const std::string line = c.text.ReadLine();
    // Raw empty lines are skipped; Prepare is not applied here, so blanks inside texts survive.
    if (DescriptionText::IsEndMarker(line) || line.empty()) {
      if (DescriptionText::IsEndMarker(line)) return;
      continue;
    }
    const char first = FirstCharacter(line);
    if (first == '%') return;
    if (first == ';') continue;
    if (first == '*') {
      // A context line: "*", a kind letter, then the next number.
      std::string rest = line.substr(line.find('*') + 1);
      std::string compact;
      for (char ch : rest) {
        if (ch != ' ') compact += ch;
      }
      if (compact.empty()) c.Error9("");
      const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(compact[0])));
      // A letter other than P, I, E or D is removed but leaves the kind unchanged; a context line
      // with only digits keeps the kind and resets the number.
      if (std::isalpha(static_cast<unsigned char>(compact[0]))) {
        if (letter == 'P') kind = kBitTextP;
        if (letter == 'I') kind = kBitTextI;
        if (letter == 'E') kind = kBitTextE;
        if (letter == 'D') kind = kBitTextD;
        compact.erase(0, 1);
      }
      number = static_cast<uint16_t>(ToInt32(compact, c.messages));
      continue;
    }
    const size_t start = line.find_first_not_of(' ');
    // Leading blanks go and trailing ones stay; a line of only blanks that reaches here gives an
    // empty text.
    TBitDef bit{kind, number, start == std::string::npos ? "" : line.substr(start)};
    if (!c.model.bit_texts.Add(std::move(bit))) c.Warn("bit text table full: text left out");
    // The number advances even when the table was full and the text was left out.
    ++number;
  }
}

void ReadControls(ParseContext& c) {
  while (true) {
    const Block block = ReadBlock(c);
    // The end of the file or a lone "%" ends the section; a "*" block with
    // no lines is a control of the wrong line count like any other.
    if (block.Empty() && (block.at_end || block.last || block.end_first == '%')) return;
    if (block.lines.size() != 4 || block.too_long) c.Error2(Msg::ControlRowCount);
    TCommand command;
    // The caption is kept whole, not cut to the name length.
    command.caption = Line(block, 1);
    // The first two codes keep their low 8 bits (300 becomes 44), the third its low 16.
    command.first_code = static_cast<uint8_t>(ToInt32(Line(block, 2), c.messages));
    command.second_code = static_cast<uint8_t>(ToInt32(Line(block, 3), c.messages));
    command.third_code = static_cast<uint16_t>(ToInt32(Line(block, 4), c.messages));
    if (!c.model.commands.Add(std::move(command))) c.Warn("control table full: control left out");
    if (block.last) return;
  }
}

}  // namespace

// The sections must be read in this order, since each reader consumes lines up to its own
// terminator.
void ReadBlockFile(ParseContext& c) {
  auto& m = c.model;
  ReadParameters(c);
  // On-line variables keep their read values; event variables later pass false.
  ReadVariables(c, m.online_variables, Msg::OnlineDescriptorNameTypeOnly, true);
  ReadEvaluators(c, m.online_evaluators, Msg::OnlineEvaluateRowCount);
  // A "%" in place of the section-4 number skips the event variables; the event evaluators are
  // read in either case.
  if (ReadNumberLine(c, m.section4_number) != '%') {
    ReadVariables(c, m.event_variables, Msg::EvaluatedDescriptorNameTypeOnly, false);
  }
  ReadEvaluators(c, m.event_evaluators, Msg::EvaluatedDescriptorDataCount);
  const char section7_end = ReadNumberLine(c, m.section7_number);
  // Default names are set before the channels are read, so they survive for channels the file
  // omits, and for all channels when "%" skips the section.
  NameChannelsByDefault(c);
  if (section7_end != '%') ReadChannels(c);
  ReadBitTexts(c);
  ReadControls(c);
}

}  // namespace kestron::description
