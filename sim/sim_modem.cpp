/*
 * Implements the modem's two modes. Take either passes data-mode bytes on to the relays, or
 * gathers command-mode bytes into a line until CR and hands that line to Command. Command turns an
 * AT line into a CR LF framed reply with a delay. A dial either fails as configured or sets
 * connected_, which switches Take into data mode.
 */
#include "sim/sim_modem.h"

#include <algorithm>
#include <cctype>

namespace kestron::sim {
namespace {

std::vector<uint8_t> Line(const std::string& text) {
  const std::string framed = "\r\n" + text + "\r\n";
  return {framed.begin(), framed.end()};
}

}  // namespace

bool ParseModemFailure(const std::string& text, ModemFailure& failure) {
  if (text == "silent") {
    failure = ModemFailure::kSilent;
  } else if (text == "busy") {
    failure = ModemFailure::kBusy;
  } else if (text == "no-dialtone") {
    failure = ModemFailure::kNoDialtone;
  } else if (text == "no-carrier") {
    failure = ModemFailure::kNoCarrier;
  } else {
    return false;
  }
  return true;
}

FrontOutput SimModem::Take(const std::vector<uint8_t>& bytes) {
  if (connected_) {
    const std::string text(bytes.begin(), bytes.end());
    // The escape is recognised only when a whole chunk is exactly "+++". Inside a longer chunk it
    // counts as data.
    if (text == "+++") {
      connected_ = false;
      return {Line("OK"), config_.answer_delay_ms * 1000LL, {}, nullptr};
    }
    data_bytes_ += static_cast<uint32_t>(bytes.size());
    // With drop_after_bytes 10, chunks of 6 and then 5 bytes bring the count to 11. The modem
    // hangs up, and the second chunk never reaches the relays.
    if (config_.drop_after_bytes != 0 && data_bytes_ > config_.drop_after_bytes) {
      connected_ = false;
      return {Line("NO CARRIER"), 0, {}, nullptr};
    }
    return {{}, 0, bytes, &relays_};
  }
  FrontOutput out;
  for (uint8_t byte : bytes) {
    if (byte != '\r') {
      // LF is dropped. Characters beyond 80 are discarded until the CR.
      if (byte != '\n' && command_.size() < 80) command_ += static_cast<char>(byte);
      continue;
    }
    // Every CR ends a command, even an empty one. Replies of several commands in one chunk are
    // joined, and the longest delay is kept.
    const FrontOutput answer = Command(command_);
    command_.clear();
    out.reply.insert(out.reply.end(), answer.reply.begin(), answer.reply.end());
    out.delay_us = std::max(out.delay_us, answer.delay_us);
  }
  return out;
}

FrontOutput SimModem::Command(const std::string& line) {
  std::string upper = line;
  std::transform(upper.begin(), upper.end(), upper.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  const int64_t answer_us = config_.answer_delay_ms * 1000LL;
  // Matching ignores case. A silent modem answers nothing, and lines not starting with AT are
  // ignored.
  if (config_.failure == ModemFailure::kSilent || upper.rfind("AT", 0) != 0) return {};
  if (upper.rfind("ATD", 0) != 0) return {Line("OK"), answer_us, {}, nullptr};
  switch (config_.failure) {
    case ModemFailure::kBusy:
      // Busy and no-carrier answer after the connect delay; no-dialtone answers after the answer
      // delay.
      return {Line("BUSY"), config_.connect_delay_ms * 1000LL, {}, nullptr};
    case ModemFailure::kNoDialtone:
      return {Line("NO DIALTONE"), answer_us, {}, nullptr};
    case ModemFailure::kNoCarrier:
      return {Line("NO CARRIER"), config_.connect_delay_ms * 1000LL, {}, nullptr};
    default:
      // Clearing the count makes drop_after_bytes apply to each connection separately.
      connected_ = true;
      data_bytes_ = 0;
      return {Line("CONNECT 9600"), config_.connect_delay_ms * 1000LL, {}, nullptr};
  }
}

}  // namespace kestron::sim
