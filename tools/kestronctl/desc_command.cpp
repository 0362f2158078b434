/*
 * Implements `kestronctl desc`. `scramble` and `unscramble` read the screen and block files of a
 * description, run `Scramble` or `Descramble` over the bytes, and write them under the opposite
 * extensions. `check` loads a description and prints its block lengths, table counts, parameters,
 * variables, evaluators, fields, recorder channels, bit texts and controls. It flags every field
 * whose variable is absent from the tables of its screen kind. `RunDesc` parses the arguments,
 * strips extensions with `BaseOf` and dispatches.
 */
#include "kestronctl/desc_command.h"

#include <cstdio>
#include <iomanip>
#include <iostream>
#include <sstream>

#include "app/atomic_file.h"
#include "device/block_lengths.h"
#include "device/description_loader.h"
#include "device/description_text.h"
#include "device/regular_file.h"
#include "device/scrambler.h"

namespace kestron::ctl {
namespace {

constexpr const char* kDescUsage = R"(usage:
  kestronctl desc scramble PLAIN_BASE [CODED_BASE]    .GRA/.BLA -> .GRF/.BLK
  kestronctl desc unscramble CODED_BASE [PLAIN_BASE]  .GRF/.BLK -> .GRA/.BLA
  kestronctl desc check PATH [--plain]                load a description and summarise it
A BASE is the path without extension; CODED_BASE defaults to PLAIN_BASE and the other way round.
)";

// The path without a description extension.
std::string BaseOf(std::string path, bool* plain_hint) {
  // Only a four-character ".XXX" tail is examined, compared case-insensitively. For example
  // "relay.gra" becomes "relay" with the plain hint true. Any other extension is kept and the hint
  // is left untouched.
  if (path.size() > 4 && path[path.size() - 4] == '.') {
    std::string ext = path.substr(path.size() - 3);
    for (auto& c : ext) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (ext == "GRA" || ext == "BLA" || ext == "GRF" || ext == "BLK") {
      if (plain_hint) *plain_hint = ext == "GRA" || ext == "BLA";
      path.resize(path.size() - 4);
    }
  }
  return path;
}

bool Convert(const std::string& from_base, bool from_coded, const std::string& to_base) {
  // The screen file is converted first, then the block file. A failure on the block file leaves
  // the already-written screen file in place.
  for (bool screen : {true, false}) {
    const std::string from =
        screen ? ScreenFilePath(from_base, from_coded) : BlockFilePath(from_base, from_coded);
    // The target always takes the opposite form: reading coded files writes plain paths under
    // `to_base`, and the reverse.
    const std::string to =
        screen ? ScreenFilePath(to_base, !from_coded) : BlockFilePath(to_base, !from_coded);
    std::vector<uint8_t> bytes;
    // Files over `kMaxDescriptionBytes` are refused rather than truncated.
    if (ReadRegularFile(from, kMaxDescriptionBytes, bytes) != RegularFileRead::Ok) {
      std::cerr << "kestronctl: cannot read " << from
                << " (missing, unreadable, not a regular file or longer than "
                << kMaxDescriptionBytes << " bytes)\n";
      return false;
    }
    if (from_coded) {
      Descramble(bytes);
    } else {
      Scramble(bytes);
    }
    if (!WriteFileAtomically(to, std::string(bytes.begin(), bytes.end()))) {
      std::cerr << "kestronctl: cannot write " << to << "\n";
      return false;
    }
    std::cout << from << " -> " << to << "\n";
  }
  return true;
}

const char* ModeName(uint8_t mode) {
  // Any mode other than the hex and exponent constants is shown as "dec".
  return mode == kModeHex ? "hex" : mode == kModeExponent ? "exp" : "dec";
}

const char* KindName(uint8_t kind) {
  // Any kind other than parameter or on-line is shown as "event".
  return kind == kParameterScreen ? "parameter" : kind == kOnLineScreen ? "on-line" : "event";
}

// The table a field's variable belongs to, or "" when nothing of that name exists.
std::string VariableSource(const DeviceTypeModel& m, uint8_t kind, const std::string& name) {
  // Parameter fields search only the parameters. On-line fields search variables before
  // evaluators, so a name found in both is reported as a variable. Every other kind is looked up
  // in the event tables.
  if (kind == kParameterScreen) {
    const int i = m.FindParameter(name);
    return i < 0 ? "" : std::string("parameter ") + TypeLetterOf(m.parameters[i].type);
  }
  if (kind == kOnLineScreen) {
    if (int i = m.FindOnlineVariable(name); i >= 0) {
      return std::string("variable ") + TypeLetterOf(m.online_variables[i].type);
    }
    if (int i = m.FindOnlineEvaluator(name); i >= 0) {
      return std::string("evaluator ") + TypeLetterOf(m.online_evaluators[i].type);
    }
    return "";
  }
  if (int i = m.FindEventVariable(name); i >= 0) {
    return std::string("variable ") + TypeLetterOf(m.event_variables[i].type);
  }
  if (int i = m.FindEventEvaluator(name); i >= 0) {
    return std::string("evaluator ") + TypeLetterOf(m.event_evaluators[i].type);
  }
  return "";
}

int Check(const std::string& base, bool coded) {
  DeviceTypeModel model;
  MessageCatalogue messages(2);
  const auto result = LoadDescription(model, base, coded, messages);
  std::cout << "description " << base << (coded ? " (coded .GRF/.BLK)" : " (plain .GRA/.BLA)")
            << "\n";
  for (const auto& w : result.warnings) std::cout << "warning: " << w << "\n";
  // Warnings are printed even when the load fails.
  if (!result.Ok()) {
    std::cout << "error " << result.error_code << " in " << result.file << " at row "
              << result.row << ":\n  " << result.message << "\n";
    return 1;
  }
  const auto& m = model;
  std::cout << "\nblock lengths: parameters " << ParameterBlockLength(m) << " bytes, on-line "
            << OnlineBlockLength(m) << " bytes\n";
  std::cout << "tables: fixed texts " << m.static_texts.Count() << ", parameters "
            << m.parameters.Count() << ", on-line variables " << m.online_variables.Count()
            << ", on-line evaluators " << m.online_evaluators.Count() << ", event variables "
            << m.event_variables.Count() << ", event evaluators " << m.event_evaluators.Count()
            << ", bit texts " << m.bit_texts.Count() << ", controls " << m.commands.Count()
            << "\n";
  if (m.equations) std::cout << "equations: up to " << m.max_equation_elements << " elements\n";

  std::cout << "\nparameters:\n";
  for (const auto& p : m.parameters) {
    // Names are padded to 21 columns. A protected parameter gets two spaces, and an unprotected
    // one gets " @".
    std::cout << "  " << std::left << std::setw(21) << p.name << TypeLetterOf(p.type)
              << (p.is_protected ? "  " : " @");
    // What is printed depends on the type. R shows real bounds and step, S prints `minimum` as its
    // length, N prints `minimum` and `maximum` as the clear and set values, and O and T print
    // nothing.
    if (p.type == type_code::kR) {
      std::cout << " " << p.real_minimum << " .. " << p.real_maximum << " step " << p.real_step;
    } else if (p.type == type_code::kS) {
      std::cout << " length " << p.minimum;
    } else if (p.type == type_code::kN) {
      std::cout << " clear " << p.minimum << ", set " << p.maximum;
    } else if (p.type != type_code::kO && p.type != type_code::kT) {
      std::cout << " " << p.minimum << " .. " << p.maximum << " step " << p.step;
    }
    std::cout << "\n";
  }
  const auto print_variables = [](const char* title, const auto& table) {
    std::cout << "\n" << title << ":\n";
    for (const auto& v : table) {
      std::cout << "  " << std::left << std::setw(21) << v.name << TypeLetterOf(v.type);
      // For string variables, `value` is printed as the length.
      if (v.type == type_code::kS) std::cout << " length " << v.value;
      std::cout << "\n";
    }
  };
  const auto print_evaluators = [](const char* title, const auto& table) {
    std::cout << "\n" << title << ":\n";
    for (const auto& e : table) {
      std::cout << "  " << std::left << std::setw(21) << e.name << TypeLetterOf(e.type) << " = "
                << e.formula;
      if (e.type == type_code::kN) std::cout << "   (texts " << e.false_code << "/" << e.true_code << ")";
      std::cout << "\n";
    }
  };
  print_variables("on-line variables", m.online_variables);
  print_evaluators("on-line evaluators", m.online_evaluators);
  print_variables("event variables", m.event_variables);
  print_evaluators("event evaluators", m.event_evaluators);

  int problems = 0;
  for (uint8_t kind : {kParameterScreen, kOnLineScreen, kEventScreen}) {
    const auto& fields = m.FieldsOfKind(kind);
    std::cout << "\n" << KindName(kind) << " fields (" << fields.Count() << "):\n";
    for (const auto& f : fields) {
      // Fields without a variable are not looked up and never count as problems.
      const std::string source = f.variable.empty() ? "" : VariableSource(m, kind, f.variable);
      std::ostringstream place;
      // Rows are numbered across all screens. Subtracting (screen-1)*25 gives the row within the
      // screen; for example screen 3, row 57 prints as row 7.
      place << "screen " << int{f.screen} << " row " << (f.row - (f.screen - 1) * 25) << " col "
            << f.column;
      std::cout << "  " << std::left << std::setw(26) << place.str() << "#" << std::setw(5)
                << f.tag << std::setw(21) << (f.variable.empty() ? "(no definition)" : f.variable)
                << "width " << std::setw(4) << int{f.width} << ModeName(f.mode) << " "
                << int{f.decimals};
      if (!f.variable.empty() && source.empty()) {
        std::cout << "   !! no such variable";
        ++problems;
      } else if (!source.empty()) {
        std::cout << "   " << source;
      }
      std::cout << "\n";
    }
  }
  std::cout << "\nrecorder channels:\n";
  for (size_t n = 0; n < kChannelCount; ++n) {
    const auto& ch = m.channels[n];
    if (ch.name.rfind("???", 0) == 0) continue;
    std::cout << "  " << std::setw(3) << (n + 1) << " " << std::setw(21) << ch.name << "off "
              << ch.off_code << ", on " << ch.on_code << "\n";
  }
  std::cout << "\nbit texts:\n";
  for (const auto& b : m.bit_texts) {
    // `kind` indexes the four letters of "PIED": 0 prints P and 3 prints D.
    std::cout << "  " << "PIED"[b.kind] << std::setw(6) << b.number << b.text << "\n";
  }
  std::cout << "\ncontrols:\n";
  for (const auto& c : m.commands) {
    std::cout << "  " << std::setw(30) << c.caption << int{c.first_code} << " "
              << int{c.second_code} << " " << c.third_code << "\n";
  }
  // The listing is always printed in full before the missing-variable count turns the exit code to
  // 1.
  if (problems > 0) {
    std::cout << "\n" << problems << " field(s) name no variable: the program stops when it shows them\n";
    return 1;
  }
  return 0;
}

}  // namespace

int RunDesc(const std::vector<std::string>& args) {
  // `args` includes the verb, so every verb needs at least one more word.
  if (args.size() < 2) {
    std::cerr << kDescUsage;
    return 2;
  }
  const std::string& verb = args[0];
  if (verb == "scramble" || verb == "unscramble") {
    if (args.size() > 3) {
      std::cerr << kDescUsage;
      return 2;
    }
    const std::string from = BaseOf(args[1], nullptr);
    // Without a second base, the converted files are written beside the sources under the other
    // extensions.
    const std::string to = args.size() == 3 ? BaseOf(args[2], nullptr) : from;
    return Convert(from, verb == "unscramble", to) ? 0 : 1;
  }
  if (verb == "check") {
    bool plain = false;
    std::string path;
    for (size_t i = 1; i < args.size(); ++i) {
      if (args[i] == "--plain") {
        plain = true;
      } else if (path.empty()) {
        path = args[i];
      } else {
        std::cerr << kDescUsage;
        return 2;
      }
    }
    if (path.empty()) {
      std::cerr << kDescUsage;
      return 2;
    }
    bool plain_from_extension = false;
    const std::string base = BaseOf(path, &plain_from_extension);
    // The description is loaded coded unless --plain is given or the path ends in .GRA or .BLA. A
    // bare base or a .GRF/.BLK path is loaded coded.
    return Check(base, !(plain || plain_from_extension));
  }
  std::cerr << kDescUsage;
  return 2;
}

}  // namespace kestron::ctl
