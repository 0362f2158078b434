/*
 * Simulates relays sharing one serial line. Receive collects bytes into 4-byte request frames,
 * drops any whose bytes do not sum to zero, and hands the rest to Dispatch. Dispatch picks the
 * relay by station, device and speed, answers from a raw reply or a registered behaviour, then
 * applies the line's faults. A behaviour may call ExpectDataFrame; the following bytes then go one
 * at a time to DataByte, for the relay whose index Dispatch left in data_relay_. AddRelay fills
 * each relay's memory, parameter sets and communication text, and ParseRelaySpec turns
 * colon-separated text into a relay config.
 */
#include "sim/sim_bus.h"

#include <algorithm>
#include <charconv>

#include "link/baud.h"
#include "link/frame.h"
#include "sim/document_archive.h"
#include "sim/live_events.h"

namespace kestron::sim {

// The name is padded with spaces and the type with NULs, so the answer is always 4 + 40 + 1 + 9 +
// 1 = 55 bytes. The last byte is comp_level minus the sum from index 4: a data sum of 0x37 at
// level 1 gives 0xCA, and 0x37 + 0xCA wraps to 0x01.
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

// With no data the answer is the 4-byte header alone, a bare acknowledgement; otherwise the
// checksum byte follows the data.
std::vector<uint8_t> FramedAnswer(const SimRelayConfig& relay, uint8_t function,
                                  const std::vector<uint8_t>& data) {
  const auto header = BuildRequest(relay.station, relay.device, function);
  std::vector<uint8_t> out(header.begin(), header.end());
  if (!data.empty()) {
    out.insert(out.end(), data.begin(), data.end());
    out.push_back(Checksum(data));
  }
  return out;
}

// Returns the first page with this number. An unknown number creates a zero-filled 64 KiB page on
// first use.
std::vector<uint8_t>& SimDevice::Page(uint16_t page) {
  for (auto& [number, bytes] : memory) {
    if (number == page) return bytes;
  }
  memory.emplace_back(page, std::vector<uint8_t>(0x10000, 0));
  return memory.back().second;
}

// functions_ is assigned by key, so a group registered later, or a later SetFunction, replaces the
// identification behaviour for function 4.
SimBus::SimBus() {
  SetFunction(4, [](SimContext& c) { return IdentificationAnswerOf(c.device.config); });
  RegisterParameterFunctions(*this);
  RegisterTimeFunctions(*this);
  RegisterMaintenanceFunctions(*this);
  RegisterEventAndControlFunctions(*this);
  RegisterEventBlockFunctions(*this);
  RegisterOnlineFunctions(*this);
  RegisterDebuggerFunctions(*this);
  RegisterRecorderFunctions(*this);
}

// The speed goes in low byte first: 9600 (0x2580) becomes 0x80 then 0x25 at bytes 14 and 15. Bytes
// 6 to 8 and 11 stay zero.
std::string CommParameterText(const SimRelayConfig& relay) {
  // Kestrona side at the relay's speed, its own codes, rear optical port
  // without loop; RTU side IEC 870-5-101 at 9600 with the device code as link
  // address. The other bytes are the relay's own and must come back as they are.
  std::string text(20, '\0');
  text[0] = static_cast<char>(relay.baud & 0xFF);
  text[1] = static_cast<char>((relay.baud >> 8) & 0xFF);
  text[2] = static_cast<char>(relay.device);
  text[3] = static_cast<char>(relay.station);
  text[4] = 0x5A;
  text[5] = 0x01;
  text[9] = 0x02;
  text[10] = 0x03;
  text[12] = static_cast<char>(relay.device);
  text[13] = 0x10;
  text[14] = static_cast<char>(9600 & 0xFF);
  text[15] = static_cast<char>(9600 >> 8);
  for (size_t i = 16; i < text.size(); ++i) text[i] = static_cast<char>(0xC0 + i);
  return text;
}

void SimBus::AddRelay(SimRelayConfig relay) {
  SimDevice device;
  device.config = relay;
  device.started_us = NowMicros();
  // A relay always has between one and eight sets: 0 becomes 1 and 12 becomes 8. Each set starts
  // as a copy of parameter_block.
  const int sets = std::clamp(relay.parameter_sets, 1, 8);
  device.parameter_sets.assign(static_cast<size_t>(sets), relay.parameter_block);
  // The software information block: file name, its date and size, upload
  // date, uploader computer, in fields of 56, 40, 16 and 16 bytes.
  auto& page = device.Page(11);
  // The four fields take 56 + 40 + 16 + 16 = 128 bytes, so 0xFF80 ends them exactly at the page's
  // 0x10000 bytes.
  size_t at = 0xFF80;
  for (const auto& [text, width] : std::initializer_list<std::pair<std::string, size_t>>{
           {relay.type_name + "_FW312.HEX", 56},
           {"2026.03.14 09:12  196608 bytes", 40},
           {"2026.04.02 15:40", 16},
           {"SERVICE-LAPTOP", 16}}) {
    std::string field = text.substr(0, width);
    field.resize(width, ' ');
    std::copy(field.begin(), field.end(), page.begin() + static_cast<long>(at));
    at += width;
  }
  // Every relay carries a few documents in its memory.
  InstallDocumentation(device, SimDocumentation{});
  // This must run before relay is moved out on the next line. configs_ and devices_ grow together,
  // so their indexes match.
  device.comm_parameters = CommParameterText(relay);
  configs_.push_back(std::move(relay));
  devices_.push_back(std::move(device));
}

// Returns the first relay with both codes, or null. The pointer stays valid as relays are added,
// because a deque keeps its elements in place on push_back.
SimDevice* SimBus::Device(uint8_t station, uint8_t device) {
  for (auto& d : devices_) {
    if (d.config.station == station && d.config.device == device) return &d;
  }
  return nullptr;
}

// Only the address is kept, so the clock must outlive the bus. Served periods restart from zero.
void SimBus::SetClock(const Clock& clock) {
  clock_ = &clock;
  for (auto& device : devices_) {
    device.started_us = clock.NowMicros();
    device.periods_served = 0;
  }
}

void SimBus::SetFunction(uint8_t function, FunctionBehaviour behaviour) {
  functions_[function] = std::move(behaviour);
}

void SimBus::ExpectDataFrame(DataFrameBehaviour behaviour) {
  // The bytes of the frame in hand are cleared once its behaviour returns.
  expected_frame_ = std::move(behaviour);
}

// The function code and the data block are captured by value, so the answer does not change after
// this call.
void SimBus::SetScriptedAnswer(uint8_t function, std::vector<uint8_t> data_block) {
  SetFunction(function, [function, data = std::move(data_block)](SimContext& c) {
    return FramedAnswer(c.device.config, function, data);
  });
}

void SimBus::Break() {
  frame_.clear();
  data_.clear();
  expected_frame_.reset();
}

// Unlike Break, this keeps expected_frame_.
void SimBus::Gap() {
  frame_.clear();
  data_.clear();
}

const std::vector<uint8_t>* SimBus::ActiveParameters(uint8_t station, uint8_t device) const {
  for (const auto& d : devices_) {
    if (d.config.station == station && d.config.device == device) {
      // active_set is used unchecked as an index into parameter_sets.
      return &d.parameter_sets[d.active_set];
    }
  }
  return nullptr;
}

// Matches exactly 4 bytes that sum to zero, addressed to this relay, for a registered function.
// Raw replies are not counted here.
bool SimBus::IsRequestFor(const SimDevice& device, const std::vector<uint8_t>& bytes) const {
  return bytes.size() == 4 && ByteSum(bytes) == 0 && bytes[0] == device.config.device &&
         bytes[1] == device.config.station && functions_.count(bytes[2]) > 0;
}

bool SimBus::FaultsApply(uint8_t device) const {
  return !faults.only_device || *faults.only_device == device;
}

// Each byte reruns the behaviour on the whole frame so far.
void SimBus::DataByte(uint8_t byte, uint32_t line_baud, SimOutput& out) {
  data_.push_back(byte);
  SimDevice& device = devices_[data_relay_];
  SimContext context{*this, device, faults, FaultsApply(device.config.device)};
  // The behaviour may expect a further frame: take it out before calling it.
  DataFrameBehaviour behaviour = std::move(*expected_frame_);
  expected_frame_.reset();
  const auto reply = behaviour(context, data_);
  if (!reply) {
    if (IsRequestFor(device, data_)) {
      // A line without BREAKs: the program gave the frame up and asks anew.
      std::vector<uint8_t> frame;
      frame.swap(data_);
      Dispatch(frame, line_baud, out);
      return;
    }
    // If the behaviour set a new expectation while running, the new one wins over the old.
    if (!expected_frame_) expected_frame_ = std::move(behaviour);
    return;
  }
  // The reply is appended, so several data frames answered in one Receive come back together.
  data_.clear();
  out.reply.insert(out.reply.end(), reply->begin(), reply->end());
}

void SimBus::ApplyFaults(uint8_t device, uint8_t function, SimOutput& out) const {
  if (!FaultsApply(device)) return;
  if (faults.only_function && *faults.only_function != function) return;
  auto& reply = out.reply;
  if (faults.no_answer) reply.clear();
  // An emptied or silent reply leaves the gap and hang-up unset.
  if (reply.empty()) return;
  if (faults.wrong_sender) {
    reply[0] = static_cast<uint8_t>(reply[0] + 1);
    reply[3] = static_cast<uint8_t>(reply[3] - 1);  // the header still sums to zero
  }
  if (faults.bad_checksum) reply.back() ^= 0x55;
  // A 55-byte answer keeps 27 bytes. The garbage is added afterwards, so it always survives
  // truncation.
  if (faults.truncated) reply.resize(reply.size() / 2);
  if (faults.garbage_before) reply.insert(reply.begin(), {0x55, 0xAA, 0x13});
  out.gap_us = int64_t{faults.slow_gap_ms} * 1000;
  out.hang_up = faults.hang_up;
}

void SimBus::Dispatch(const std::vector<uint8_t>& frame, uint32_t line_baud, SimOutput& out) {
  const uint8_t device = frame[0];
  const uint8_t station = frame[1];
  const uint8_t function = frame[2];
  // The return values of the behaviours are dropped, and answered_ does not grow. An unknown
  // function runs nothing.
  if (device == kBroadcastCode && station == kBroadcastCode) {
    // Every relay at the line's speed hears a broadcast; none answers it.
    const auto f = functions_.find(function);
    for (size_t i = 0; f != functions_.end() && i < devices_.size(); ++i) {
      if (devices_[i].config.baud != line_baud) continue;
      data_relay_ = i;
      SimContext context{*this, devices_[i], faults, FaultsApply(devices_[i].config.device)};
      f->second(context);
    }
    return;
  }
  for (size_t i = 0; i < devices_.size(); ++i) {
    SimDevice& relay = devices_[i];
    if (relay.config.station != station || relay.config.device != device) continue;
    // At another speed the relay hears only noise.
    if (relay.config.baud != line_baud) return;
    CatchUpEvents(relay, NowMicros());
    // A raw reply takes priority over a registered behaviour. With neither, the reply stays empty
    // and no answer goes out.
    if (auto raw = raw_.find(function); raw != raw_.end()) {
      out.reply = raw->second;
    } else if (auto f = functions_.find(function); f != functions_.end()) {
      data_relay_ = i;
      SimContext context{*this, relay, faults, FaultsApply(device)};
      out.reply = f->second(context);
    }
    if (!out.reply.empty()) ++answered_;
    ApplyFaults(device, function, out);
    return;
  }
}

SimOutput SimBus::Receive(std::span<const uint8_t> bytes, uint32_t line_baud) {
  SimOutput out;
  if (loop_echo) out.echo.assign(bytes.begin(), bytes.end());
  // expected_frame_ is checked for every byte, so once a request in this chunk starts a data
  // frame, the rest of the chunk goes to DataByte.
  for (uint8_t b : bytes) {
    if (expected_frame_) {
      DataByte(b, line_baud, out);
      continue;
    }
    frame_.push_back(b);
    if (frame_.size() < 4) continue;
    std::vector<uint8_t> frame;
    frame.swap(frame_);
    // A failed sum drops all four bytes; the next byte starts a fresh frame rather than shifting
    // by one.
    if (ByteSum(frame) == 0) Dispatch(frame, line_baud, out);
  }
  return out;
}

namespace {

// Succeeds only if the whole text is a number: "", "12x", "-1" for an unsigned type and "+5" all
// fail.
template <typename T>
bool ParseNumber(std::string_view text, T& value) {
  const auto* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  return ec == std::errc() && ptr == end;
}

}  // namespace

// Expects station:device:name:type, then an optional speed and an optional level. Empty parts are
// kept, so "1:2::T" has an empty name.
std::optional<SimRelayConfig> ParseRelaySpec(const std::string& text) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (true) {
    const size_t colon = text.find(':', start);
    // At the last part colon is npos, so substr takes the rest of the text.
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
  // These limits are the widths of the identification answer's name and type fields.
  if (relay.name.size() > 40 || relay.type_name.empty() || relay.type_name.size() > 9) {
    return std::nullopt;
  }
  if (parts.size() > 4 && !ParseNumber(parts[4], relay.baud)) return std::nullopt;
  if (!BaudFromValue(relay.baud)) return std::nullopt;
  // Only levels 0 and 1 are accepted; without a sixth part the level is 1.
  if (parts.size() > 5 && (!ParseNumber(parts[5], level) || level > 1)) return std::nullopt;
  relay.comp_level = static_cast<uint8_t>(level);
  return relay;
}

}  // namespace kestron::sim
