/*
 * Tests for EditParameterField, which looks up the parameter named by a screen field and edits it
 * according to its type code. Integers go through an injected number dialog, N toggles, and S and
 * R are asked as text. Protected values sit behind the device password. The fixture keeps a
 * ProgramState, a PromptUi that records each prompt before answering from its script, and a dialog
 * function that records what it was given and returns a preset answer or a cancel.
 */
#include "device/parameter_edit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "support/scripted_ui.h"

namespace kestron {
namespace {

// Records what each prompt showed before answering from the script.
struct PromptUi : testing::ScriptedUi {
  // What one prompt showed; password is true for PromptPassword.
  struct Prompt {
    std::string title, label, preset;
    bool password;
  };
  std::optional<std::string> PromptText(std::string_view title, std::string_view label,
                                        std::string_view preset) override {
    shown.push_back({std::string(title), std::string(label), std::string(preset), false});
    // Runs before the scripted answer is returned, so a test can change the state as if the user
    // did something else while the prompt was open.
    if (on_prompt) on_prompt();
    return ScriptedUi::PromptText(title, label, preset);
  }
  std::optional<std::string> PromptPassword(std::string_view title, std::string_view label,
                                            std::string_view preset) override {
    shown.push_back({std::string(title), std::string(label), std::string(preset), true});
    return ScriptedUi::PromptPassword(title, label, preset);
  }
  std::vector<Prompt> shown;
  std::function<void()> on_prompt;  // runs while the prompt is open
};

// One field per parameter, in declaration order; the device password is 1234.
struct ParameterEditTest : ::testing::Test {
  // Adds the parameter and a field naming it, tagged "T" plus the field count. Returns the new
  // field's index, which Edit and Parameter take.
  uint16_t Add(TPara_valtozok p) {
    TScreen_field field;
    field.variable = p.name;
    field.tag = "T" + std::to_string(state->device.parameter_fields.Count());
    EXPECT_TRUE(state->device.parameters.Add(std::move(p)));
    EXPECT_TRUE(state->device.parameter_fields.Add(field));
    return static_cast<uint16_t>(state->device.parameter_fields.Count() - 1);
  }
  // The step is set to 1 unless a test overrides it.
  static TPara_valtozok Param(std::string name, uint8_t type, int32_t minimum, int32_t maximum,
                              int32_t value, bool is_protected = false) {
    TPara_valtozok p;
    p.name = std::move(name);
    p.type = type;
    p.minimum = minimum;
    p.maximum = maximum;
    p.step = 1;
    p.value = value;
    p.is_protected = is_protected;
    return p;
  }
  // Resolves the field through its variable name with FindParameter, as the editor itself must.
  TPara_valtozok& Parameter(uint16_t field) {
    return state->device.parameters[static_cast<size_t>(
        state->device.FindParameter(state->device.parameter_fields[field].variable))];
  }
  bool Edit(uint16_t field) { return EditParameterField(*state, ui, field, dialog); }

  // Held by pointer so a test can swap in a fresh state.
  std::unique_ptr<ProgramState> state = [] {
    auto s = std::make_unique<ProgramState>();
    s->maintenance.device_password = {0xD2, 0x04};  // 4 x 256 + 210 = 1234
    return s;
  }();
  PromptUi ui;
  std::vector<NumberDialogValues> dialog_calls;
  std::optional<int32_t> dialog_answer;  // nullopt: cancelled
  // Records the values the editor passed in. With no answer set it returns false as a cancelled
  // dialog would; otherwise it writes the answer into value and returns true.
  std::function<bool(NumberDialogValues&)> dialog = [this](NumberDialogValues& values) {
    dialog_calls.push_back(values);
    if (!dialog_answer) return false;
    values.value = *dialog_answer;
    return true;
  };
};

// For every integer type the dialog gets the parameter's limits, step and current value unchanged,
// and its answer is stored. A cancel returns false and keeps 990.
TEST_F(ParameterEditTest, IntegerTypesGoThroughTheNumberDialog) {
  for (uint8_t type :
       {type_code::kC, type_code::kB, type_code::kI, type_code::kW, type_code::kL, type_code::kU}) {
    SCOPED_TRACE(TypeLetterOf(type));
    auto p = Param(std::string(1, TypeLetterOf(type)), type, -10, 1000, 7);
    p.step = 10;
    const uint16_t field = Add(p);

    dialog_calls.clear();
    dialog_answer = 990;
    EXPECT_TRUE(Edit(field));
    ASSERT_EQ(dialog_calls.size(), 1u);
    EXPECT_EQ(dialog_calls[0].minimum, -10);
    EXPECT_EQ(dialog_calls[0].maximum, 1000);
    EXPECT_EQ(dialog_calls[0].step, 10);
    EXPECT_EQ(dialog_calls[0].value, 7);
    EXPECT_EQ(Parameter(field).value, 990);

    dialog_answer.reset();
    EXPECT_FALSE(Edit(field));
    EXPECT_EQ(Parameter(field).value, 990);
  }
  EXPECT_TRUE(ui.messages.empty());
}

// N flips between minimum and maximum without any prompt or dialog. A value that is neither, such
// as 3, becomes the minimum.
TEST_F(ParameterEditTest, NToggleBetweenItsTwoValues) {
  const uint16_t field = Add(Param("Flag", type_code::kN, 10, 11, 10));
  EXPECT_TRUE(Edit(field));
  EXPECT_EQ(Parameter(field).value, 11);
  EXPECT_TRUE(Edit(field));
  EXPECT_EQ(Parameter(field).value, 10);
  Parameter(field).value = 3;  // neither value: becomes the clear one
  EXPECT_TRUE(Edit(field));
  EXPECT_EQ(Parameter(field).value, 10);
  EXPECT_TRUE(ui.shown.empty());
  EXPECT_TRUE(dialog_calls.empty());
}

// With a length of 5 (minimum = maximum = 5), "AB" is padded with spaces to "AB   " and "ABCDEFG"
// is cut to "ABCDE". Each prompt is preset with the current text.
TEST_F(ParameterEditTest, TextIsPaddedOrCutToItsLength) {
  auto p = Param("Name", type_code::kS, 5, 5, 0);
  p.text = ".....";
  const uint16_t field = Add(p);

  ui.prompts = {std::string("AB"), std::string("ABCDEFG"), std::nullopt};
  EXPECT_TRUE(Edit(field));
  EXPECT_EQ(Parameter(field).text, "AB   ");
  EXPECT_TRUE(Edit(field));
  EXPECT_EQ(Parameter(field).text, "ABCDE");
  EXPECT_FALSE(Edit(field));  // cancelled
  EXPECT_EQ(Parameter(field).text, "ABCDE");

  ASSERT_EQ(ui.shown.size(), 3u);
  EXPECT_EQ(ui.shown[0].title, "Parametering");
  EXPECT_EQ(ui.shown[0].label, "Please enter the new value of parameter :");
  EXPECT_EQ(ui.shown[0].preset, ".....");
  EXPECT_EQ(ui.shown[2].preset, "ABCDE");
}

struct RealCase {
  std::string answer;
  std::optional<double> stored;  // nullopt: not a number, value kept
};

// Accepted answers may carry surrounding spaces, a leading '+', a trailing '.' and an exponent.
// Overflow, inf, nan, a comma, doubled signs and hex are refused. Each refusal keeps the value,
// returns false and gives one warning.
TEST_F(ParameterEditTest, RealAnswersThatAreNotNumbersKeepTheValueAndSaySo) {
  auto p = Param("LineLen", type_code::kR, 0, 0, 0);
  p.real_value = 0.1;
  const uint16_t field = Add(p);
  const RealCase cases[] = {
      {"3.25", 3.25}, {" -1.5e3 ", -1500}, {"+2", 2},    {"7.", 7},     {"abc", {}},
      {"", {}},       {"1,5", {}},         {"1.5x", {}}, {"1e999", {}}, {"inf", {}},
      {"nan", {}},    {"+-2", {}},         {"--2", {}},  {"0x10", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("\"" + c.answer + "\"");
    Parameter(field).real_value = 0.1;
    ui.messages.clear();
    ui.prompts = {c.answer};
    EXPECT_EQ(Edit(field), c.stored.has_value());
    if (c.stored) {
      EXPECT_DOUBLE_EQ(Parameter(field).real_value, *c.stored);
      EXPECT_TRUE(ui.messages.empty());
    } else {
      EXPECT_EQ(Parameter(field).real_value, 0.1);
      ASSERT_EQ(ui.messages.size(), 1u);
      EXPECT_EQ(ui.messages[0].text, "The entered value is out of range.");
      EXPECT_EQ(ui.messages[0].kind, MsgKind::Warning);
    }
  }
  // The preset is the current value in GeneralRealText form.
  EXPECT_EQ(ui.shown.front().preset, "0.1");

  // A cancelled prompt returns false with no message.
  ui.messages.clear();
  ui.prompts = {std::nullopt};
  EXPECT_FALSE(Edit(field));
  EXPECT_TRUE(ui.messages.empty());
}

// Up to 15 significant digits, as 1/3 shows. Exponents use an upper-case E with no '+' and no
// leading zeros, and whole numbers show no decimal point.
TEST(GeneralRealText, ShortestGeneralNotation) {
  const std::pair<double, const char*> cases[] = {
      {0.1, "0.1"},     {200, "200"},     {-2.5, "-2.5"},
      {1.0e-9, "1E-9"}, {1.0e20, "1E20"}, {1.0 / 3, "0.333333333333333"},
      {0, "0"},
  };
  for (const auto& [value, text] : cases) EXPECT_EQ(GeneralRealText(value), text) << value;
}

TEST_F(ParameterEditTest, EquationTypesAndUntypedValuesAreNotEdited) {
  // A value without a type is passed over before the password is asked.
  for (uint8_t type : {type_code::kO, type_code::kT, type_code::kNone}) {
    // The kNone entry is the only protected one, so reaching the password prompt would have left
    // an entry in ui.shown.
    const uint16_t field =
        Add(Param("E" + std::to_string(type), type, 0, 1, 0, type == type_code::kNone));
    EXPECT_FALSE(Edit(field));
  }
  EXPECT_TRUE(ui.shown.empty());
  EXPECT_TRUE(ui.messages.empty());
  EXPECT_TRUE(dialog_calls.empty());
}

// An unknown variable name gives one message naming it. A field index beyond the list, like 5,
// returns false and adds no message.
TEST_F(ParameterEditTest, FieldNamingNoParameterOnlyReportsIt) {
  Add(Param("Known", type_code::kN, 0, 1, 0));
  state->device.parameter_fields[0].variable = "Gone";
  EXPECT_FALSE(Edit(0));
  EXPECT_EQ(ui.Texts(), std::vector<std::string>{
                            "There is not dataname like this among the parameter variables: Gone"});
  EXPECT_FALSE(Edit(5));  // no such field
  EXPECT_EQ(ui.messages.size(), 1u);
}

// The window system runs while a prompt is open; a description unloaded
// meanwhile must not be written to.
TEST_F(ParameterEditTest, DescriptionUnloadedWhileAskingIsLeftAlone) {
  auto text = Param("Name", type_code::kS, 5, 5, 0);
  text.text = ".....";
  // The unload happens inside the text prompt, so the answer "AB" arrives after the description is
  // gone.
  const uint16_t name = Add(text);
  const uint16_t level = Add(Param("Level", type_code::kW, 0, 100, 5));
  ui.on_prompt = [this] { UnloadDeviceType(state->device); };
  ui.prompts = {std::string("AB")};
  EXPECT_FALSE(Edit(name));

  ui.on_prompt = nullptr;
  // Rebuilt in the same order, so level again refers to the Level field.
  Add(Param("Name", type_code::kS, 5, 5, 0));
  Add(Param("Level", type_code::kW, 0, 100, 5));
  dialog = [this](NumberDialogValues& values) {
    UnloadDeviceType(state->device);
    values.value = 50;
    return true;
  };
  // This time the dialog unloads and still answers 50; the edit must refuse rather than store it.
  EXPECT_FALSE(Edit(level));
  EXPECT_EQ(state->device.parameters.Count(), 0u);
}

struct PasswordCase {
  const char* name;
  bool is_protected;
  std::array<uint8_t, 2> password;
  bool service_mode;
  std::vector<std::optional<std::string>> answers;
  bool asked;
  bool changed;
  std::vector<std::string> messages;
};

// The stored password is two little-endian bytes: 0x04D2 = 1234. The prompt is skipped in service
// mode or when either stored byte is zero. A wrong answer warns "Invalid password!", while a
// cancel says nothing.
TEST_F(ParameterEditTest, PasswordGateOfProtectedValues) {
  const PasswordCase cases[] = {
      {"right password", true, {0xD2, 0x04}, false, {"1234"}, true, true, {}},
      {"wrong password", true, {0xD2, 0x04}, false, {"0000"}, true, false, {"Invalid password!"}},
      {"cancelled", true, {0xD2, 0x04}, false, {std::nullopt}, true, false, {}},
      {"declared with @", false, {0xD2, 0x04}, false, {}, false, true, {}},
      {"service mode", true, {0xD2, 0x04}, true, {}, false, true, {}},
      {"no password", true, {0, 0}, false, {}, false, true, {}},
      {"one byte zero", true, {0xD2, 0}, false, {}, false, true, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto fresh = std::make_unique<ProgramState>();
    // Every row starts from a new state, so a password given in one row cannot open the next.
    state.swap(fresh);
    ui.shown.clear();
    ui.messages.clear();
    state->maintenance.device_password = c.password;
    state->maintenance.service_mode = c.service_mode;
    const uint16_t field = Add(Param("Flag", type_code::kN, 0, 1, 0, c.is_protected));
    ui.prompts.assign(c.answers.begin(), c.answers.end());

    EXPECT_EQ(Edit(field), c.changed);
    EXPECT_EQ(Parameter(field).value, c.changed ? 1 : 0);
    EXPECT_EQ(!ui.shown.empty(), c.asked);
    EXPECT_EQ(ui.Texts(), c.messages);
    if (!c.messages.empty()) {
      EXPECT_EQ(ui.messages[0].kind, MsgKind::Warning);
    }
    // password_given and the panel text are set only when the password was asked and was right.
    const bool given = c.asked && c.changed;
    EXPECT_EQ(state->maintenance.password_given, given);
    EXPECT_EQ(state->maintenance.password_panel, given ? "Password entered" : "");
    if (c.asked) {
      EXPECT_TRUE(ui.shown[0].password);
      EXPECT_EQ(ui.shown[0].title, "This value is password protected.  Password");
      EXPECT_EQ(ui.shown[0].label, "Please enter the password of device:");
      EXPECT_EQ(ui.shown[0].preset, "0000");
    }
  }
}

// After one right answer, every later protected edit goes ahead without a prompt. ui.shown holds
// only the wrong try and the right one. The status bar is refreshed once, when the password is
// given.
TEST_F(ParameterEditTest, PasswordIsAskedOnceThenEveryProtectedValueIsOpen) {
  const uint16_t flag = Add(Param("Flag", type_code::kN, 0, 1, 0, true));
  const uint16_t level = Add(Param("Level", type_code::kW, 0, 100, 5, true));
  ui.prompts = {std::string("0000"), std::string("1234")};  // a wrong try, then the right one
  EXPECT_FALSE(Edit(flag));
  EXPECT_TRUE(Edit(flag));
  dialog_answer = 50;
  EXPECT_TRUE(Edit(level));
  EXPECT_TRUE(Edit(flag));
  EXPECT_EQ(ui.shown.size(), 2u);
  EXPECT_EQ(Parameter(level).value, 50);
  EXPECT_EQ(ui.refreshes, 1);  // the status bar, once
}

}  // namespace
}  // namespace kestron
