/*
 * Decodes the device's on-line block into the model's variables, keeps the raw block with a
 * freshness count, and turns evaluators into field texts. DecodeOnlineBlock walks online_variables
 * in table order, packing consecutive N variables as bits of shared bytes. StoreOnlineBlock raises
 * online.freshness on each arriving block and FreshnessTick lowers it, which picks the window
 * caption.
 */
#include "operation/online_data.h"

#include <algorithm>

#include "app/window_texts.h"
#include "device/block_lengths.h"
#include "device/field_text.h"

namespace kestron {
namespace {

// Low byte first.
uint32_t LittleEndian(std::span<const uint8_t> bytes) {
  uint32_t value = 0;
  // Bytes are folded from the last one down: {0x34, 0x12} gives 0x1234.
  for (size_t i = bytes.size(); i-- > 0;) value = value << 8 | bytes[i];
  return value;
}

void StoreInteger(TOnLIne_valtozok& v, std::span<const uint8_t> bytes) {
  const uint32_t raw = LittleEndian(bytes);
  if (v.type == type_code::kI) {
    v.value = raw > 32767 ? static_cast<int32_t>(raw) - 65536 : static_cast<int32_t>(raw);
  } else {
    v.value = static_cast<int32_t>(raw);
  }
}

}  // namespace

OnlineDecodeResult DecodeOnlineBlock(DeviceTypeModel& model, std::span<const uint8_t> block) {
  OnlineDecodeResult result;
  result.received = static_cast<uint32_t>(block.size());
  // `at` counts every byte the table takes, also past the block's end, so a
  // short block reports the full need; values are stored only when they fit.
  size_t at = 0;
  const auto fits = [&](size_t n) { return at + n <= block.size(); };
  uint8_t mask = 0;  // 0: no "N" run open
  for (auto& v : model.online_variables) {
    if (v.type == type_code::kN) {
      // A run of N variables starts at bit 0. Ten in a row take bits 0 to 7 of one byte and bits 0
      // to 1 of the next, and the following field starts at the byte after.
      if (mask == 0) mask = 1;
      if (fits(1)) v.value = (block[at] & mask) ? 1 : 0;
      mask = static_cast<uint8_t>(mask << 1);
      if (mask == 0) ++at;  // the eighth bit closed the byte
      continue;
    }
    if (mask != 0) {
      ++at;  // the run ended inside a byte
      mask = 0;
    }
    if (v.type == type_code::kS) {
      // The string's byte count is the low byte of the variable's own value.
      const size_t n = static_cast<uint32_t>(v.value) % 256;
      if (fits(n)) v.text.assign(reinterpret_cast<const char*>(block.data() + at), n);
      at += n;
      continue;
    }
    const size_t n = IntegerBytes(v.type);
    if (n == 0) continue;  // "R" and the rest read nothing
    if (fits(n)) StoreInteger(v, block.subspan(at, n));
    at += n;
  }
  if (mask != 0) ++at;  // the table ended inside a run
  result.consumed = static_cast<uint32_t>(at);
  // The lengths match only when the table takes exactly the received byte count.
  result.lengths_match = at == block.size();
  return result;
}

std::string OnlineLengthMismatchText(const MessageCatalogue& messages,
                                     const OnlineDecodeResult& result) {
  return std::string(messages.Text(Msg::OnlineBlockLengthMismatch)) +
         std::to_string(result.consumed) + "/" + std::to_string(result.received);
}

void StoreOnlineBlock(OnlineState& online, std::span<const uint8_t> block, uint16_t baud_ticks,
                      uint32_t extra_delay) {
  // Freshness is raised only while below 10. The step is (baud_ticks + 13 + extra_delay) mod 256:
  // with 5 ticks and no delay it is 18, so 3 becomes 21.
  if (online.freshness < 10) {
    const auto step = static_cast<uint8_t>((baud_ticks + 13u + extra_delay) % 256);
    online.freshness = static_cast<uint8_t>(online.freshness + step);
  }
  // Bytes beyond kOnlineBlockMaxBytes are dropped.
  const size_t kept = std::min(block.size(), kOnlineBlockMaxBytes);
  online.block.assign(block.begin(), block.begin() + static_cast<std::ptrdiff_t>(kept));
}

void ClearOnlineResults(DeviceTypeModel& model) {
  for (const auto& field : model.online_fields) {
    if (field.tag == "0000") continue;  // no label: the refresh skips it
    const int index = model.FindOnlineEvaluator(field.variable);
    if (index < 0) continue;
    auto& e = model.online_evaluators[static_cast<size_t>(index)];
    // N evaluators go back to their false code, all others to 0.
    e.value = e.type == type_code::kN ? e.false_code : 0;
    e.real = 0;
    e.text.clear();
  }
}

OnlineFieldTexts RefreshOnlineFields(DeviceTypeModel& model, bool offline) {
  OnlineFieldTexts out;
  // Off-line, results are reset first so the texts show the cleared values.
  if (offline) ClearOnlineResults(model);
  out.texts.reserve(model.online_fields.Count());
  for (const auto& field : model.online_fields) {
    if (field.tag == "0000") {
      // An empty text keeps out.texts aligned with online_fields by index.
      out.texts.emplace_back();
      continue;
    }
    const int index = model.FindOnlineEvaluator(field.variable);
    if (index < 0) {
      // The first field without an evaluator stops the refresh. The texts then hold only the
      // fields before it.
      out.missing_name = field.variable;
      return out;
    }
    out.texts.emplace_back(OnlineFieldText(
        field, model.online_evaluators[static_cast<size_t>(index)], model, offline));
  }
  return out;
}

OnlineCaption FreshnessTick(OnlineState& online, bool offline) {
  if (offline) return OnlineCaption::Keep;
  if (online.freshness > 0) --online.freshness;
  // After the decrement, 1 gives Paused and above 5 gives Updated. Counting down from 21, the
  // caption is Updated down to 6, Keep from 5 to 2, Paused at 1, and Keep at 0.
  if (online.freshness == 1) return OnlineCaption::Paused;
  if (online.freshness > 5) return OnlineCaption::Updated;
  return OnlineCaption::Keep;
}

std::optional<std::string_view> OnlineCaptionText(OnlineCaption caption, unsigned language) {
  switch (caption) {
    case OnlineCaption::Paused:
      return WindowText(TextWindow::OnLine, "captionPaused", language);
    case OnlineCaption::Updated:
      return WindowText(TextWindow::OnLine, "captionUpdated", language);
    case OnlineCaption::Keep:
      break;
  }
  // Keep has no text, so the caller leaves the caption as it is.
  return std::nullopt;
}

}  // namespace kestron
