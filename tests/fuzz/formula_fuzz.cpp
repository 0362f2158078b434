// Any bytes as formulas. Byte 0 picks the mode (bit 0: event mode), byte 1
// the result type; the rest are formulas, one a line, evaluated against a
// small fixed set of variables and parameters.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "logic/formula_evaluator.h"

namespace {

// Builds one variable record from a name, type, integer value and real value; every other member
// keeps its default.
kestron::TOnLIne_valtozok Variable(const char* name, uint8_t type, int32_t value, double real) {
  kestron::TOnLIne_valtozok v;
  v.name = name;
  v.type = type;
  v.value = value;
  v.real = real;
  return v;
}

// Gives the online and event tables the same five variables, so formulas see the same names in
// either mode, and adds the parameters P and Q. The variables include a very large real (1.5e300),
// a zero real (Z) and a negative integer (-40000).
kestron::DeviceTypeModel MakeModel() {
  kestron::DeviceTypeModel model;
  for (auto* table : {&model.online_variables, &model.event_variables}) {
    table->Add(Variable("a", 5, 3, 0));
    table->Add(Variable("Flags", 4, 0x5A5A, 0));
    table->Add(Variable("R", 7, 0, 1.5e300));
    table->Add(Variable("Z", 7, 0, 0.0));
    table->Add(Variable("Neg", 3, -40000, 0));
  }
  kestron::TPara_valtozok p;
  p.name = "P";
  p.type = 7;
  p.real_value = -2.5;
  model.parameters.Add(p);
  // Q is built in the same record p, so it still carries the real_value -2.5 set for P while its
  // name, type and value change.
  p.name = "Q";
  p.type = 4;
  p.value = 65535;
  model.parameters.Add(p);
  return model;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Without the mode byte and the type byte there is nothing to evaluate.
  if (size < 2) return 0;
  // The model is large: one per process, its evaluator tables refilled per input.
  static kestron::DeviceTypeModel model = MakeModel();
  static const kestron::MessageCatalogue messages(2);
  const bool event_mode = (data[0] & 1) != 0;
  // The modulo keeps the type in 0..11; for example, a byte of 21 gives type 9.
  const auto type = static_cast<uint8_t>(data[1] % 12);
  // Only the table of the chosen mode is cleared and refilled; the other table keeps what an
  // earlier input left in it.
  auto& evaluators = event_mode ? model.event_evaluators : model.online_evaluators;
  evaluators.Clear();
  std::string_view rest(reinterpret_cast<const char*>(data + 2), size - 2);
  // Each piece up to a '\n' becomes one evaluator with the chosen type and the codes 11 and 22.
  // For example, "x\ny" gives two evaluators, and an input ending in '\n' adds a final empty
  // formula.
  while (true) {
    const size_t end = rest.find('\n');
    kestron::TOnLine_kiertekelo e;
    e.type = type;
    e.formula = std::string(rest.substr(0, end));
    e.false_code = 11;
    e.true_code = 22;
    // The end test comes after Add, so the last piece without a newline is still added; a refused
    // Add also ends the loop.
    if (!evaluators.Add(e) || end == std::string_view::npos) break;
    rest.remove_prefix(end + 1);
  }
  const auto outcome = event_mode ? kestron::EvaluateAllEvents(model, messages)
                                  : kestron::EvaluateAllOnline(model, messages, [] {});
  // Any error message must start with the invalid-phrase text and end with the data-processing
  // error text of the mode, or the input traps.
  if (outcome.error_message) {
    const std::string_view text = *outcome.error_message;
    const std::string_view ending =
        messages.Text(event_mode ? kestron::Msg::EvaluatedDataProcessingError
                                 : kestron::Msg::OnlineDataProcessingError);
    if (!text.starts_with(messages.Text(kestron::Msg::EvaluatePhraseInvalid)) ||
        !text.ends_with(ending)) {
      __builtin_trap();
    }
  }
  // Type 9 must leave the false or true code, and type 8 the text "Text!", unless a bad bit number
  // was reported. Type 3 in online mode must fit in a signed 16-bit range.
  for (const auto& e : evaluators) {
    if (type == 9 && e.value != 11 && e.value != 22 && !outcome.bad_bit_number) __builtin_trap();
    if (type == 3 && !event_mode && (e.value < -32768 || e.value > 32767)) __builtin_trap();
    if (type == 8 && e.text != "Text!" && !outcome.bad_bit_number) __builtin_trap();
  }
  return 0;
}
