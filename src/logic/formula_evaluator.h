#pragma once
// The formula evaluator: computes the on-line and event evaluators of the
// device description from the raw variables, the parameter values and
// constants, and stores each result in its evaluator, where the screen
// refresh picks it up by name.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "app/messages.h"
#include "device/device_model.h"

namespace kestron {

// On-line mode reads the on-line variables and writes the on-line
// evaluators; event mode reads the event variables and writes the event
// evaluators. Parameters are visible in both.
enum class FormulaMode : uint8_t { OnLine, Event };

// What a call reports. Errors never stop a call halfway: every evaluator of
// the call is computed, the failing steps leaving their values unchanged.
struct FormulaOutcome {
  // A formula could not be interpreted. The caller stops the main window's
  // cyclic timer, shows this text in an error box with an OK button and then
  // closes the main window. Only the first report of a call is kept: the
  // program ends after its box.
  std::optional<std::string> error_message;
  // The text after "$" in a bit reference that is no decimal integer (the
  // first one of the call). That evaluator stored nothing; the program goes on.
  std::optional<std::string> bad_bit_number;

  bool Ok() const { return !error_message && !bad_bit_number; }
  bool StopsProgram() const { return error_message.has_value(); }
};

// Evaluates the evaluator at index of the mode's evaluator table; an index
// beyond the table does nothing. The message texts come from messages.
FormulaOutcome EvaluateOne(DeviceTypeModel& model, uint16_t index, FormulaMode mode,
                           const MessageCatalogue& messages);

// Every on-line evaluator in table order. Before evaluators 0, 10, 20, ...
// process_messages (when set) lets the user interface handle what is
// pending; it may change the tables, so the count is read anew each time.
FormulaOutcome EvaluateAllOnline(DeviceTypeModel& model, const MessageCatalogue& messages,
                                 const std::function<void()>& process_messages);

// Every event evaluator in table order, without message processing.
FormulaOutcome EvaluateAllEvents(DeviceTypeModel& model, const MessageCatalogue& messages);

}  // namespace kestron
