#pragma once
// Digital events: the table of 16-byte snapshots (record 0 is the reference),
// the block that fills it, and the lines of the digital events window: one
// line per channel change, restart lines, page marks, the channel names.

#include <array>
#include <cstdint>
#include <ctime>
#include <span>
#include <string>
#include <vector>

#include "app/messages.h"
#include "device/data_files.h"
#include "device/device_model.h"
#include "events/evaluated_events.h"

namespace kestron {

// Lines beyond this many are dropped before new ones are listed.
inline constexpr size_t kDigitalWindowLineLimit = 1000;
// A page mark follows every line that makes the count a multiple of this.
inline constexpr size_t kLinesPerPrintPage = 75;

struct DigitalEventTable {
  std::array<std::array<uint8_t, kDigitalRecordLength>, kEventTableRecords> records{};
  uint16_t count = 0;
  uint16_t pointer = 0;
  EventSource source = EventSource::None;
  bool new_events = false;
  bool window_exists = false;
  bool graphic_enabled = false;  // the graphic evaluation button
  // The window's list, as plain 8-bit strings.
  std::vector<std::string> lines;
};

// Takes the payload of an answer to 10 (new_events false) or 11 (true):
// length 16, count N, pointer P, N records, the pointer echo. A length other
// than 16, N beyond 512 or a size other than 8 + 16 x N is rejected and
// leaves the table as it was; otherwise the records go to slots 0..N - 1.
EventBlockResult AcceptDigitalBlock(DigitalEventTable& table, std::span<const uint8_t> block,
                                    bool new_events);

// The information box after an accepted block with fewer than two records.
Msg TooFewDigitalEventsMessage(bool new_events);

// The record's time stamp as listed: "yyyy.mm.dd  hh:nn:ss.mmm" in Hungarian
// (language 1), "dd.mm.yyyy  hh:nn:ss.mmm" otherwise; century 20 for a year
// byte below 91, else 19; padded to 24 characters, then two blanks.
std::string DigitalEventTimeText(std::span<const uint8_t, kDigitalRecordLength> record,
                                 unsigned language);

// Channel c (1-63) of a record, and the restart flag (bit 7 of byte 15).
bool ChannelState(std::span<const uint8_t, kDigitalRecordLength> record, int channel);
bool RestartFlag(std::span<const uint8_t, kDigitalRecordLength> record);

// Appends a line, then a page mark when the count is a multiple of 75.
void AddDigitalLine(DigitalEventTable& table, std::string line, const MessageCatalogue& messages);

// Empties the list when it holds more than 1000 lines (always when `always`).
void LimitDigitalLines(DigitalEventTable& table, bool always = false);

// The line a block starts with: date and time of `now` + six blanks + the
// "all" or "new events have been requested" text.
std::string DigitalRequestLine(std::time_t now, bool new_events, const MessageCatalogue& messages);

// Lists records 1..count - 1 against their predecessors, then a line of one
// blank. With events from a file the list is emptied first.
void ListDigitalEvents(DigitalEventTable& table, const DeviceTypeModel& model,
                       const MessageCatalogue& messages);

// The channel-name list: a title, one line per channel 1-64 (name padded to
// 30, off-text "/" on-text; lines starting with "???" left out), an empty line.
void ListChannelNames(DigitalEventTable& table, const DeviceTypeModel& model,
                      const MessageCatalogue& messages);

// The state text of a code, "???" for a code without a text.
std::string StateText(const DeviceTypeModel& model, uint16_t code);

// "Digital events", with " [from device]" or " [from file]" by source.
std::string DigitalEventsCaption(EventSource source, unsigned language);

}  // namespace kestron
