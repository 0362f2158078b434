#pragma once
// The on-line data of the connected device: the last accepted on-line block,
// its decoding into the on-line variables, the texts of the on-line window's
// value fields and the freshness count behind the window's caption.
//
// Block layout: the on-line variables' values in table order, no separators.
// "C"/"B" 1 byte, "I" 2 (signed), "W" 2, "L"/"U" 4, all low byte first; "N"
// bits packed eight to a byte from bit 0, each run starting on a fresh byte;
// "S" as many characters as the variable's length (the low byte of its
// value); "R" and the other types nothing. "S" texts count with their length
// both here and in OnlineBlockLength, so the answer length the engine waits
// for and the bytes the decoding consumes are the same number.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/messages.h"
#include "device/device_model.h"

namespace kestron {

// The block length is a 16-bit number: no block holds more.
inline constexpr size_t kOnlineBlockMaxBytes = 65535;

struct OnlineState {
  // The data bytes of the last accepted block (after the length field).
  std::vector<uint8_t> block;
  // Rises with every block of a right length, falls with the main window's
  // timer ticks; the caption follows it.
  uint8_t freshness = 0;
  // The bit number text last reported as not a decimal integer: the on-line
  // query repeats every cycle, the message is shown once.
  std::optional<std::string> reported_bit_number;
};

struct OnlineDecodeResult {
  bool lengths_match = false;
  uint32_t consumed = 0;  // bytes the on-line variables take
  uint32_t received = 0;
};

// Fills the on-line variables from the block. Only values lying wholly
// inside the block are stored; the others keep what they had. The result
// tells whether the variables take exactly the block's bytes.
OnlineDecodeResult DecodeOnlineBlock(DeviceTypeModel& model, std::span<const uint8_t> block);

// The fatal message of a block the variables do not fit: the catalogue text,
// then consumed "/" received.
std::string OnlineLengthMismatchText(const MessageCatalogue& messages,
                                     const OnlineDecodeResult& result);

// Keeps the data bytes of an accepted block (at most kOnlineBlockMaxBytes)
// and raises the freshness count by baud_ticks + 13 + extra_delay (modulo
// 256) while it is below 10.
void StoreOnlineBlock(OnlineState& online, std::span<const uint8_t> block, uint16_t baud_ticks,
                      uint32_t extra_delay);

// Off-line display: every on-line evaluator that a labelled value field shows loses
// its results (0, 0.0, empty text; "N" takes its false code).
void ClearOnlineResults(DeviceTypeModel& model);

struct OnlineFieldTexts {
  // One entry per on-line value field in table order; nullopt for a field
  // with tag "0000", which has no label.
  std::vector<std::optional<std::string>> texts;
  // The name of the first labelled field no on-line evaluator has; the
  // program stops with "The name of variable can not be found: " + name.
  std::optional<std::string> missing_name;
};

// The label texts of the on-line window. While off-line the shown evaluators
// are cleared first. Stops at a field without evaluator.
OnlineFieldTexts RefreshOnlineFields(DeviceTypeModel& model, bool offline);

// What a timer tick does to the on-line window's caption.
enum class OnlineCaption { Keep, Paused, Updated };

// One main window timer tick: while on-line the count falls by 1 (not below
// 0); at 1 the caption turns to paused, above 5 to updated.
OnlineCaption FreshnessTick(OnlineState& online, bool offline);

// The caption text for a language code 1-5; nothing for Keep.
std::optional<std::string_view> OnlineCaptionText(OnlineCaption caption, unsigned language);

}  // namespace kestron
