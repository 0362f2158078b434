#pragma once
// The texts that windows and dialogs show in the five user-interface languages:
// captions, labels, button and menu texts, hints and tab captions. Every window
// looks its texts up here when it is activated. The texts are UTF-8; "&" marks
// the accelerator letter of a menu item or button.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace kestron {

// Windows that apply their texts by number (the value), followed by the ones
// whose texts are applied directly by the window itself.
enum class TextWindow : uint8_t {
  Logo = 0,
  Main = 1,
  Parameters = 2,
  OnLine = 3,
  DigitalEvents = 4,
  EvaluatedEvents = 5,
  Print = 6,
  ParameterChange = 7,
  DeviceSelection = 8,
  FileOpen = 9,
  TreeSelect = 10,
  StationCodes = 11,
  TimeSettings = 12,
  Controls = 13,
  ControlConfirm = 14,
  FileSave = 15,
  Equations = 16,
  ProtocolMonitor = 17,
  ModemDialer = 18,
  ModemSettings = 19,
  CommParameters = 21,
  Documentation = 22,
  Router = 100,
  Recorder,
  GraphicDigital,
  WriteParametersToFile,
  PrintHeaders,
};

inline constexpr unsigned kLanguageCount = 5;

// One control's text in every language: index 0 Hungarian, 1 English,
// 2 German, 3 Serbian (Latin script), 4 Italian (language code - 1).
struct WindowTextRow {
  std::string_view control;
  std::array<std::string_view, kLanguageCount> text;
};

// All rows of a window; empty for a window without language-dependent texts.
std::span<const WindowTextRow> WindowTexts(TextWindow window);

// The windows' design-time texts are the Hungarian ones.
inline constexpr unsigned kDesignLanguage = 1;

// The text of one control for a language code 1-5; another code keeps the
// design-time (Hungarian) text. Nothing for an unknown control.
std::optional<std::string_view> WindowText(TextWindow window, std::string_view control,
                                           unsigned language);

// The window a text routine number names. Only the low 7 bits count; 20 and
// numbers without a window give nothing. The directly applied windows have
// no number.
std::optional<TextWindow> TextWindowFromNumber(unsigned number);

}  // namespace kestron
