#pragma once
// Changing one value of the parameter screen: integers through the number
// dialog, "N" values by toggling, texts and reals through a text prompt.
// Protected values ask once for the device password.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "app/program_state.h"
#include "app/user_interface.h"
#include "device/number_dialog.h"

namespace kestron {

// Edits the value of parameter field field_index. number_dialog shows the
// number dialog for the integer types and returns whether it was confirmed,
// with the new value in its argument. Returns whether the value changed; the
// caller then marks the parameters modified and redraws the field.
bool EditParameterField(ProgramState& state, UserInterface& ui, uint16_t field_index,
                        const std::function<bool(NumberDialogValues&)>& number_dialog);

// A real as the text prompt shows it: general notation, up to 15
// significant digits, the exponent without "+" and leading zeros (1E-9).
std::string GeneralRealText(double value);

// A real typed into the text prompt: blanks around it are allowed, "." is
// the decimal separator, an exponent may follow. nullopt for anything else,
// and for values that are not finite.
std::optional<double> ParseRealText(std::string_view text);

}  // namespace kestron
