/*
 * Edits the value behind one field of the parameter screen. EditParameterField finds the parameter
 * by the field's variable name, asks for the device password where the value is protected, then
 * picks the editor by type: the number dialog for integers, a toggle for "N", and a text prompt
 * for "S" and "R". Prompts let the window system run, so every editor looks the parameter up again
 * through EditedParameter after each prompt and gives up when it is gone or renamed.
 * GeneralRealText and ParseRealText turn reals into the prompt's text and back.
 */
#include "device/parameter_edit.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "link/password_gate.h"

namespace kestron {
namespace {

// The parameter being edited, found again after each prompt: while a prompt
// is open the window system runs, and the table must still hold it.
class EditedParameter {
 public:
  EditedParameter(DeviceTypeModel& model, size_t index)
      : model_(model), index_(index), name_(model.parameters[index].name) {}
  TPara_valtozok* Get() const {
    if (index_ >= model_.parameters.Count()) return nullptr;
    TPara_valtozok& parameter = model_.parameters[index_];
    // The same index under another name counts as gone, so a value is never written into a
    // different parameter.
    return parameter.name == name_ ? &parameter : nullptr;
  }

 private:
  DeviceTypeModel& model_;
  size_t index_;
  std::string name_;
};

// Asks for the device password before a protected value changes, once per
// loaded device type. Returns whether the edit may go on.
bool PassValuePassword(ProgramState& state, UserInterface& ui, const TPara_valtozok& parameter) {
  auto& m = state.maintenance;
  if (!parameter.is_protected) return true;
  // When DevicePasswordAsked says no prompt is needed, the edit goes on without one.
  if (!DevicePasswordAsked(m.device_password, m.service_mode, m.password_given)) return true;
  const auto& texts = state.messages;
  const std::string caption = std::string(texts.Text(Msg::ValuePasswordProtected)) + " " +
                              std::string(texts.Text(Msg::Password));
  const auto answer = ui.PromptPassword(caption, texts.Text(Msg::EnterDevicePassword), "0000");
  if (!answer) return false;
  if (*answer != DevicePasswordText(m.device_password)) {
    ui.Message(texts.Text(Msg::InvalidPassword), MsgKind::Warning, MsgButtons::Ok);
    return false;
  }
  // Setting password_given lets later edits pass without another prompt, and the status bar shows
  // that it was given.
  m.password_given = true;
  m.password_panel = texts.Text(Msg::PasswordEntered);
  ui.Refresh(WindowId::StatusBar);
  return true;
}

bool EditInteger(const EditedParameter& edited,
                 const std::function<bool(NumberDialogValues&)>& number_dialog) {
  if (!number_dialog) return false;
  const TPara_valtozok* before = edited.Get();
  // The dialog works on a copy; the parameter changes only when the dialog returns true.
  NumberDialogValues values{before->minimum, before->maximum, before->step, before->value};
  if (!number_dialog(values)) return false;
  TPara_valtozok* parameter = edited.Get();
  if (!parameter) return false;
  parameter->value = values.value;
  return true;
}

bool EditText(ProgramState& state, UserInterface& ui, const EditedParameter& edited) {
  const auto& texts = state.messages;
  auto answer = ui.PromptText(texts.Text(Msg::Parametering),
                              texts.Text(Msg::EnterNewParameterValue), edited.Get()->text);
  TPara_valtozok* parameter = edited.Get();
  if (!answer || !parameter) return false;
  // The text keeps the length it has in the parameter block.
  const size_t length = static_cast<uint32_t>(parameter->minimum) % 256;
  answer->resize(length, ' ');
  parameter->text = std::move(*answer);
  return true;
}

bool EditReal(ProgramState& state, UserInterface& ui, const EditedParameter& edited) {
  const auto& texts = state.messages;
  const auto answer =
      ui.PromptText(texts.Text(Msg::Parametering), texts.Text(Msg::EnterNewParameterValue),
                    GeneralRealText(edited.Get()->real_value));
  TPara_valtozok* parameter = edited.Get();
  if (!answer || !parameter) return false;
  const auto value = ParseRealText(*answer);
  if (!value) {
    // Not a number: the value stays as it was.
    ui.Message(texts.Text(Msg::ValueOutOfRange), MsgKind::Warning, MsgButtons::Ok);
    return false;
  }
  parameter->real_value = *value;
  return true;
}

}  // namespace

bool EditParameterField(ProgramState& state, UserInterface& ui, uint16_t field_index,
                        const std::function<bool(NumberDialogValues&)>& number_dialog) {
  auto& model = state.device;
  if (field_index >= model.parameter_fields.Count()) return false;
  const std::string name = model.parameter_fields[field_index].variable;
  const int index = model.FindParameter(name);
  if (index < 0) {
    ui.Message(std::string(state.messages.Text(Msg::ParameterNameNotFound)) + name, MsgKind::Error,
               MsgButtons::Ok);
    return false;
  }
  const EditedParameter edited(model, static_cast<size_t>(index));
  const uint8_t type = edited.Get()->type;
  if (type == type_code::kNone) return false;
  if (!PassValuePassword(state, ui, *edited.Get())) return false;
  TPara_valtozok* parameter = edited.Get();
  if (!parameter) return false;

  switch (type) {
    case type_code::kC:
    case type_code::kB:
    case type_code::kI:
    case type_code::kW:
    case type_code::kL:
    case type_code::kU:
      return EditInteger(edited, number_dialog);
    case type_code::kN:
      // "N" has no prompt: an edit flips a value at minimum to maximum, and any other value
      // becomes minimum.
      parameter->value =
          parameter->value == parameter->minimum ? parameter->maximum : parameter->minimum;
      return true;
    case type_code::kS:
      return EditText(state, ui, edited);
    case type_code::kR:
      return EditReal(state, ui, edited);
    default:
      // "O" and "T" belong to the equation editor.
      return false;
  }
}

std::string GeneralRealText(double value) {
  char buffer[40];
  // %.15G gives up to 15 significant digits in fixed or exponent form; the steps below drop the
  // "+" and leading exponent zeros, so 1e20 reads "1E20" and 1.5e-7 reads "1.5E-7".
  std::snprintf(buffer, sizeof buffer, "%.15G", value);
  std::string text(buffer);
  const size_t e = text.find('E');
  if (e == std::string::npos) return text;
  std::string exponent = text.substr(e + 1);
  std::string sign;
  if (!exponent.empty() && (exponent.front() == '+' || exponent.front() == '-')) {
    if (exponent.front() == '-') sign = "-";
    exponent.erase(0, 1);
  }
  const size_t digits = exponent.find_first_not_of('0');
  exponent = digits == std::string::npos ? "0" : exponent.substr(digits);
  return text.substr(0, e + 1) + sign + exponent;
}

std::optional<double> ParseRealText(std::string_view text) {
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return std::nullopt;
  // Only spaces are trimmed from both ends; a tab stays in the text and makes it fail.
  text = text.substr(first, text.find_last_not_of(' ') - first + 1);
  // One sign at most: from_chars takes "-" but not "+".
  if (text.front() == '+') {
    text.remove_prefix(1);
    // After a "+", a lone sign or a second sign as in "+-5" is refused.
    if (text.empty() || text.front() == '-') return std::nullopt;
  }
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text must be the number: "1.5x" fails, and so do "inf", "nan" and values beyond the
  // double range, which from_chars reports as out of range.
  if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) {
    return std::nullopt;
  }
  return value;
}

}  // namespace kestron
