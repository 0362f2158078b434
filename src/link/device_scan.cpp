// The device scan (jobs 6 and 19) and the start-up's check device (jobs 31
// and 32): both send "identify device" and read the identification answer
// straight from the port.

#include <algorithm>

#include "app/user_interface.h"
#include "link/comm_thread.h"

namespace kestron {

IdentificationAnswer TCommThread::ReadIdentification(uint8_t expected_device) {
  std::array<uint8_t, 200> answer{};
  int got = 0;
  const int waiting = port_.InQueCount();
  if (waiting > 0) {
    // At most 200 bytes are read; with nothing waiting, an empty answer is validated.
    got = port_.Read(answer.data(), std::min<int>(waiting, static_cast<int>(answer.size())));
    if (got > 0) {
      state_.log.counters.bytes_received += static_cast<uint32_t>(got);
      state_.log.Capture(false, std::span<const uint8_t>(answer.data(), static_cast<size_t>(got)));
    }
  }
  return ValidateIdentification(
      std::span<const uint8_t>(answer.data(), static_cast<size_t>(std::max(got, 0))),
      state_.link.station_code, expected_device, state_.link.loop_mode, state_.log);
}

void TCommThread::StepProgress() {
  auto& progress = state_.scan_progress;
  // The bar stops at its maximum instead of running past it.
  if (progress.position < progress.maximum) ++progress.position;
  ui_.Refresh(WindowId::DeviceSelection);
}

void TCommThread::ScanStart() {
  auto& e = state_.engine;
  const auto& link = state_.link;
  port_.PurgeIn();
  e.tick_limit = 0;
  // idle_ticks 1 above a tick limit of 0 lets the first ScanStep go straight to reading and
  // sending without waiting.
  e.idle_ticks = 1;
  e.scan_code = link.device_from;
  // Device codes 5 to 3 give a range of 1, and 1 to 3 give 3.
  const int range = std::max(0, int{link.device_to} - int{link.device_from}) + 1;
  auto& progress = state_.scan_progress;
  // A speed search starting at 38400 sizes the bar for nine passes of the range; a plain scan
  // sizes it for one, and a later pass keeps the bar as it is.
  if (link.auto_baud && link.baud == 38400) {
    progress.maximum = range * 9;
    progress.position = 0;
  } else if (!auto_scan_continues_) {
    progress.maximum = range;
    progress.position = 0;
  }
  // Later passes of a speed search keep filling the same bar.
  ui_.Refresh(WindowId::DeviceSelection);
  e.comm_state = job::kScanStep;
}

void TCommThread::ScanStep() {
  auto& e = state_.engine;
  auto& link = state_.link;
  const int waiting = port_.InQueCount();
  // More bytes waiting than a full answer needs ends the wait at once.
  if (waiting > (link.loop_mode ? 54 : 50)) e.tick_limit = 0;
  if (e.idle_ticks < e.tick_limit) {
    CountIdle(static_cast<uint16_t>(waiting));
    return;
  }
  // Let the rest of an answer that is still coming in arrive.
  ui_.Wait(50);
  // The pause lets the windows run: one of them may have stopped the scan.
  if (e.comm_state != job::kScanStep) return;
  // The answer being read belongs to the request sent on the previous step, so it is validated
  // against the code before scan_code.
  const uint8_t answered_code = static_cast<uint8_t>(e.scan_code - 1);
  const auto answer = ReadIdentification(answered_code);
  const bool server = port_.IsRemoteServer();
  if (answer.ok) {
    StepProgress();
    std::string line = answer.name + HexByte(link.station_code) + "," + HexByte(answered_code);
    // Only a direct port line records the speed and processor level.
    if (!server) {
      line += ",@" + std::to_string(link.baud) + ",CPU" + CompLevelText(answer.comp_level);
    }
    DeviceListEntry entry{answer.name, answer.type_name, answered_code,
                          static_cast<uint16_t>(link.baud), answer.comp_level};
    state_.device_list.Add(std::move(entry), std::move(line));
    ui_.Refresh(WindowId::DeviceSelection);
  }
  // Sets the wait for the answer to the request sent below; it holds for the next step too.
  e.tick_limit = IdentificationTickLimit();
  if (e.scan_code <= link.device_to) {
    const uint8_t code = static_cast<uint8_t>(e.scan_code);
    if (server) {
      port_.SetServerAddress(link.station_code, code);
      state_.log.Add(port_.ReAllocate() ? "> Allocating device:  Station: " + AddressText(code)
                                        : "> Unknown device:     Station: " + AddressText(code));
    }
    // Function 4 is sent to the device with the current scan code.
    StartRequest(link.station_code, code, 4);
    e.idle_ticks = 0;
    e.last_in_count = 0;
    StepProgress();
    state_.log.Add("> Checking device:    Station: " + AddressText(code));
  }
  ++e.scan_code;
  // The pass ends one step after device_to. For devices 1 to 3: step 1 reads nothing for 0 and
  // asks 1, step 2 reads 1 and asks 2, step 3 reads 2 and asks 3, step 4 reads 3, asks nothing,
  // and scan_code 5 ends the pass.
  if (e.scan_code <= uint32_t{link.device_to} + 1) return;

  // The pass is over.
  if (link.auto_baud && !server) {
    const auto lower = HalvedBaud(link.baud);
    if (lower) {
      Newbaud(*lower);
      if (e.port_open) {
        auto_scan_continues_ = true;
        e.comm_state = job::kScanStart;
        return;
      }
    }
  }
  ScanEnd();
}

void TCommThread::ScanEnd() {
  // The flag is cleared so the next scan starts a fresh progress bar.
  auto_scan_continues_ = false;
  state_.engine.comm_state = job::kIdle;
  ui_.SetBusy(false);
  state_.scan_progress.position = 0;
  ui_.Refresh(WindowId::DeviceSelection);
}

// Clears a scan that is still queued and ends one that is starting or running; nothing else
// changes.
void TCommThread::StopScan() {
  auto& e = state_.engine;
  if (e.pending_job == job::kScanStart) e.pending_job = job::kIdle;
  if (e.comm_state == job::kScanStart || e.comm_state == job::kScanStep) ScanEnd();
}

void TCommThread::CheckDeviceWait() {
  auto& e = state_.engine;
  const int waiting = port_.InQueCount();
  // Unlike the scan, the wait ends early only on exactly one full answer's byte count.
  if (waiting == (state_.link.loop_mode ? 59 : 55)) e.tick_limit = 0;
  if (e.idle_ticks < e.tick_limit) {
    CountIdle(static_cast<uint16_t>(waiting));
    return;
  }
  ui_.SetBusy(false);
  // The start-up check validates against the device code from the link settings.
  const auto answer = ReadIdentification(state_.link.device_code);
  if (answer.ok) {
    state_.engine.comp_level = answer.comp_level;
    state_.identified = {answer.name, answer.type_name, answer.comp_level};
  } else {
    // "@" marks a failed identification; the name keeps its last value.
    state_.identified.type_name = "@";
    auto code_text = [](uint16_t code) { return std::to_string(code); };
    ShowMessage(std::string(state_.messages.Text(Msg::CheckDeviceFailed)) + " (" +
                    code_text(state_.command_line_device) + ":" +
                    code_text(state_.command_line_station) + ")",
                MsgKind::Error);
  }
  // The engine goes idle whether or not the check succeeded.
  e.comm_state = job::kIdle;
}

}  // namespace kestron
