#include "sim/sim_bus.h"

#include <charconv>

#include "link/baud.h"
#include "link/frame.h"

namespace kestron::sim {

std::vector<uint8_t> IdentificationAnswerOf(const SimRelayConfig& relay) {
  std::vector<uint8_t> out;
  const auto header = BuildRequest(relay.station, relay.device, 4);
  out.assign(header.begin(), header.end());
  std::string name = relay.name.substr(0, 40);
  name.resize(40, ' ');
  out.insert(out.end(), name.begin(), name.end());
  out.push_back(0);  // separator
  std::string type = relay.type_name.substr(0, 9);
  type.resize(9, '\0');
  out.insert(out.end(), type.begin(), type.end());
  // The data block checksum makes the whole answer sum to the compatibility level.
  const uint8_t data_sum = ByteSum(std::span<const uint8_t>(out).subspan(4));
  out.push_back(static_cast<uint8_t>(relay.comp_level - data_sum));
  return out;
}

std::vector<uint8_t> SimBus::Answer(const SimRelayConfig& relay, uint8_t function) const {
  if (auto raw = raw_.find(function); raw != raw_.end()) return raw->second;
  if (function == 4) return IdentificationAnswerOf(relay);
  auto scripted = scripted_.find(function);
  if (scripted == scripted_.end()) return {};  // functions this relay does not know: no answer
  const auto header = BuildRequest(relay.station, relay.device, function);
  std::vector<uint8_t> out(header.begin(), header.end());
  if (!scripted->second.empty()) {
    out.insert(out.end(), scripted->second.begin(), scripted->second.end());
    out.push_back(Checksum(scripted->second));
  }
  return out;
}

void SimBus::ApplyFaults(uint8_t device, SimOutput& out) const {
  if (faults.only_device && *faults.only_device != device) return;
  auto& reply = out.reply;
  if (faults.no_answer) reply.clear();
  if (reply.empty()) return;
  if (faults.wrong_sender) {
    reply[0] = static_cast<uint8_t>(reply[0] + 1);
    reply[3] = static_cast<uint8_t>(reply[3] - 1);  // the header still sums to zero
  }
  if (faults.bad_checksum) reply.back() ^= 0x55;
  if (faults.truncated) reply.resize(reply.size() / 2);
  if (faults.garbage_before) reply.insert(reply.begin(), {0x55, 0xAA, 0x13});
  out.gap_us = int64_t{faults.slow_gap_ms} * 1000;
  out.hang_up = faults.hang_up;
}

SimOutput SimBus::Receive(std::span<const uint8_t> bytes, uint32_t line_baud) {
  SimOutput out;
  if (loop_echo) out.echo.assign(bytes.begin(), bytes.end());
  for (uint8_t b : bytes) {
    frame_.push_back(b);
    if (frame_.size() < 4) continue;
    const uint8_t device = frame_[0];
    const uint8_t station = frame_[1];
    const uint8_t function = frame_[2];
    const bool framed = ByteSum(frame_) == 0;
    frame_.clear();
    if (!framed) continue;
    for (const auto& relay : relays_) {
      if (relay.station != station || relay.device != device) continue;
      // At another speed the relay hears only noise.
      if (relay.baud != line_baud) break;
      out.reply = Answer(relay, function);
      if (!out.reply.empty()) ++answered_;
      ApplyFaults(device, out);
      break;
    }
  }
  return out;
}

namespace {

template <typename T>
bool ParseNumber(std::string_view text, T& value) {
  const auto* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  return ec == std::errc() && ptr == end;
}

}  // namespace

std::optional<SimRelayConfig> ParseRelaySpec(const std::string& text) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (true) {
    const size_t colon = text.find(':', start);
    parts.push_back(text.substr(start, colon - start));
    if (colon == std::string::npos) break;
    start = colon + 1;
  }
  if (parts.size() < 4 || parts.size() > 6) return std::nullopt;
  SimRelayConfig relay;
  unsigned station = 0, device = 0, level = 1;
  if (!ParseNumber(parts[0], station) || station > 255) return std::nullopt;
  if (!ParseNumber(parts[1], device) || device > 255) return std::nullopt;
  relay.station = static_cast<uint8_t>(station);
  relay.device = static_cast<uint8_t>(device);
  relay.name = parts[2];
  relay.type_name = parts[3];
  if (relay.name.size() > 40 || relay.type_name.empty() || relay.type_name.size() > 9) {
    return std::nullopt;
  }
  if (parts.size() > 4 && !ParseNumber(parts[4], relay.baud)) return std::nullopt;
  if (!BaudFromValue(relay.baud)) return std::nullopt;
  if (parts.size() > 5 && (!ParseNumber(parts[5], level) || level > 1)) return std::nullopt;
  relay.comp_level = static_cast<uint8_t>(level);
  return relay;
}

}  // namespace kestron::sim
