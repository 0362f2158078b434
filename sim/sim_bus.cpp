#include "sim/sim_bus.h"

#include <algorithm>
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

void SimBus::AddRelay(SimRelayConfig relay) {
  RelayState state;
  const int sets = std::clamp(relay.parameter_sets, 1, 8);
  state.sets.assign(static_cast<size_t>(sets), relay.parameter_block);
  relays_.push_back(std::move(relay));
  states_.push_back(std::move(state));
}

void SimBus::Break() {
  frame_.clear();
  data_.clear();
  awaiting_ = Awaiting::Request;
}

void SimBus::Gap() {
  frame_.clear();
  data_.clear();
}

const std::vector<uint8_t>* SimBus::ActiveParameters(uint8_t station, uint8_t device) const {
  for (size_t i = 0; i < relays_.size(); ++i) {
    if (relays_[i].station == station && relays_[i].device == device) {
      return &states_[i].sets[states_[i].active];
    }
  }
  return nullptr;
}

namespace {

// Header, data block and its checksum (a bare acknowledgement without data).
std::vector<uint8_t> Framed(const SimRelayConfig& relay, uint8_t function,
                            const std::vector<uint8_t>& data) {
  const auto header = BuildRequest(relay.station, relay.device, function);
  std::vector<uint8_t> out(header.begin(), header.end());
  if (!data.empty()) {
    out.insert(out.end(), data.begin(), data.end());
    out.push_back(Checksum(data));
  }
  return out;
}

}  // namespace

std::vector<uint8_t> SimBus::Answer(size_t index, uint8_t function) {
  const SimRelayConfig& relay = relays_[index];
  if (auto raw = raw_.find(function); raw != raw_.end()) return raw->second;
  switch (function) {
    case 1: {
      const auto& block = states_[index].sets[states_[index].active];
      std::vector<uint8_t> data{static_cast<uint8_t>(block.size() % 256),
                                static_cast<uint8_t>(block.size() / 256)};
      data.insert(data.end(), block.begin(), block.end());
      return Framed(relay, function, data);
    }
    case 4:
      return IdentificationAnswerOf(relay);
    case 13:
      // Announce of a download: the stream follows without a break.
      awaiting_ = Awaiting::ParameterStream;
      data_relay_ = index;
      data_.clear();
      return Framed(relay, function, {});
    default:
      break;
  }
  auto scripted = scripted_.find(function);
  if (scripted == scripted_.end()) return {};  // functions this relay does not know: no answer
  return Framed(relay, function, scripted->second);
}

void SimBus::DataByte(uint8_t byte, SimOutput& out) {
  const uint8_t device = relays_[data_relay_].device;
  if (awaiting_ == Awaiting::Evaluation) {
    awaiting_ = Awaiting::Request;
    if (byte != 0xF0) return;
    const int verdict = FaultsApply(device) ? faults.evaluation_answer : 0x00;
    if (verdict < 0) return;
    if (verdict == 0x00) {
      auto& state = states_[data_relay_];
      state.sets[state.active] = downloaded_;
    }
    out.reply.push_back(static_cast<uint8_t>(verdict));
    return;
  }
  data_.push_back(byte);
  if (data_.size() < 2) return;
  const size_t length = data_[0] | (data_[1] << 8);
  if (data_.size() < length + 3) return;
  // The whole stream is in: a relay keeps it only when its checksum holds.
  std::vector<uint8_t> stream;
  stream.swap(data_);
  awaiting_ = Awaiting::Request;
  if (ByteSum(stream) != 0) return;
  downloaded_.assign(stream.begin() + 2, stream.end() - 1);
  awaiting_ = Awaiting::Evaluation;
  std::vector<uint8_t> echo = stream;
  if (FaultsApply(device)) {
    if (faults.local_param_echo) echo[0] = echo[1] = 0;
    if (faults.wrong_echo && echo.size() > 3) echo[2] ^= 0x01;
    if (faults.short_echo) echo.pop_back();
    if (faults.no_echo) echo.clear();
  }
  out.reply = std::move(echo);
}

bool SimBus::FaultsApply(uint8_t device) const {
  return !faults.only_device || *faults.only_device == device;
}

void SimBus::ApplyFaults(uint8_t device, SimOutput& out) const {
  if (!FaultsApply(device)) return;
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
    if (awaiting_ != Awaiting::Request) {
      DataByte(b, out);
      continue;
    }
    frame_.push_back(b);
    if (frame_.size() < 4) continue;
    const uint8_t device = frame_[0];
    const uint8_t station = frame_[1];
    const uint8_t function = frame_[2];
    const bool framed = ByteSum(frame_) == 0;
    frame_.clear();
    if (!framed) continue;
    for (size_t i = 0; i < relays_.size(); ++i) {
      const auto& relay = relays_[i];
      if (relay.station != station || relay.device != device) continue;
      // At another speed the relay hears only noise.
      if (relay.baud != line_baud) break;
      out.reply = Answer(i, function);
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
