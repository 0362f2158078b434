/*
 * Turns blocks of digital recorder events read from the device into a table of records and then
 * into printable text lines. AcceptDigitalBlock checks a block's header and trailing pointer and
 * copies its records into the table. ListDigitalEvents compares each record with the one before it
 * and writes a line for every channel whose state changed; ListChannelNames lists each channel's
 * two state texts. Lines go through AddDigitalLine, which inserts page-break lines, and
 * LimitDigitalLines clears the list when asked or when it grows past the window limit.
 */
#include "events/digital_events.h"

#include <cstdio>

#include "app/access_log.h"
#include "app/window_texts.h"

namespace kestron {
namespace {

// Little-endian 16-bit word starting at byte at; the caller must keep at + 1 inside the span.
uint16_t Word(std::span<const uint8_t> bytes, size_t at) {
  return static_cast<uint16_t>(bytes[at] | (bytes[at + 1] << 8));
}

std::string PaddedTo(std::string text, size_t width) {
  if (text.size() < width) text.resize(width, ' ');
  return text;
}

using RecordView = std::span<const uint8_t, kDigitalRecordLength>;

}  // namespace

EventBlockResult AcceptDigitalBlock(DigitalEventTable& table, std::span<const uint8_t> block,
                                    bool new_events) {
  // Block layout: length, count and pointer words, count records from byte 6, then the pointer
  // again, so a block of count records is 8 + count × record length bytes; with count 2 the
  // trailing pointer sits at 6 + 2 × record length.
  if (block.size() < 8) return {};
  const uint16_t length = Word(block, 0);
  const uint16_t count = Word(block, 2);
  const uint16_t pointer = Word(block, 4);
  // A malformed block returns an empty result and leaves the table untouched.
  if (length != kDigitalRecordLength || count > kEventTableRecords) return {};
  const size_t records_bytes = size_t{count} * kDigitalRecordLength;
  if (block.size() != 8 + records_bytes) return {};
  // A block whose pointer moved is discarded whole.
  if (Word(block, 6 + records_bytes) != pointer) return {EventBlockStatus::PointerChanged, count};

  // The table changes only after every check has passed.
  table.new_events = new_events;
  table.count = count;
  table.pointer = pointer;
  for (size_t k = 0; k < count; ++k) {
    const auto record = block.subspan(6 + k * kDigitalRecordLength, kDigitalRecordLength);
    std::copy(record.begin(), record.end(), table.records[k].begin());
  }
  return {EventBlockStatus::Accepted, count};
}

Msg TooFewDigitalEventsMessage(bool new_events) {
  return new_events ? Msg::DigitalRecorderNoNewEvent : Msg::DigitalRecorderEmpty;
}

std::string DigitalEventTimeText(RecordView record, unsigned language) {
  const unsigned millis = record[0] | (record[1] << 8);
  const uint8_t second = record[2], minute = record[3], hour = record[4];
  const uint8_t year = record[5], day = record[6], month = record[7];
  // Fields are printed with %02X, so each byte shows as its two hex digits; the year byte is
  // compared as a plain number, and below 91 it takes the century "20".
  const char* century = year < 91 ? "20" : "19";
  char text[64];
  if (language == 1) {
    std::snprintf(text, sizeof text, "%s%02X.%02X.%02X  %02X:%02X:%02X.%03u", century, year, month,
                  day, hour, minute, second, millis);
  } else {
    std::snprintf(text, sizeof text, "%02X.%02X.%s%02X  %02X:%02X:%02X.%03u", day, month, century,
                  year, hour, minute, second, millis);
  }
  // Padding to 24 and adding two blanks gives a 26-column time field, the width the restart marker
  // in ListDigitalEvents also uses.
  return PaddedTo(text, 24) + "  ";
}

bool ChannelState(RecordView record, int channel) {
  if (channel < 1 || channel > 64) return false;
  const int bit = channel - 1;
  // Channels count from 1 over the bits from byte 8, low bit first: channel 10 is bit 1 of byte 9,
  // channel 64 is bit 7 of byte 15.
  return (record[8 + bit / 8] >> (bit % 8)) & 1;
}

bool RestartFlag(RecordView record) {
  return (record[15] & 0x80) != 0;
}

void AddDigitalLine(DigitalEventTable& table, std::string line, const MessageCatalogue& messages) {
  table.lines.push_back(std::move(line));
  // The test uses the size after the push, and the page-break line itself is counted too.
  if (table.lines.size() % kLinesPerPrintPage == 0) {
    table.lines.emplace_back(messages.Text(Msg::PrintNewPage));
  }
}

void LimitDigitalLines(DigitalEventTable& table, bool always) {
  if (always || table.lines.size() > kDigitalWindowLineLimit) table.lines.clear();
}

// Timestamp, six blanks, then which kind of request was made.
std::string DigitalRequestLine(std::time_t now, bool new_events, const MessageCatalogue& messages) {
  return AccessLogTimeStamp(now, messages.Language()) + "      " +
         std::string(messages.Text(new_events ? Msg::NewEventsRequested : Msg::AllEventsRequested));
}

std::string StateText(const DeviceTypeModel& model, uint16_t code) {
  const TBitDef* text = model.FindBitText(code);
  return text ? text->text : "???";
}

void ListDigitalEvents(DigitalEventTable& table, const DeviceTypeModel& model,
                       const MessageCatalogue& messages) {
  // Events from a file replace the list; events from the device are appended to it.
  if (table.source == EventSource::File) table.lines.clear();
  const size_t count = std::min<size_t>(table.count, kEventTableRecords);
  // Starting at 1: record 0 only serves as the state the next record is compared to, so it never
  // produces a line of its own.
  for (size_t i = 1; i < count; ++i) {
    const RecordView record(table.records[i]);
    const RecordView previous(table.records[i - 1]);
    std::string time = DigitalEventTimeText(record, messages.Language());
    if (RestartFlag(record)) {
      AddDigitalLine(table, time + std::string(messages.Text(Msg::DeviceWasRestarted)), messages);
      // "?" plus 25 blanks keeps the 26-column time field, so the record's channel lines stay
      // aligned under the restart line.
      time = "?" + std::string(25, ' ');
    }
    // Channel 64's bit is the restart flag, never a channel line.
    for (int c = 1; c <= 63; ++c) {
      const bool state = ChannelState(record, c);
      if (state == ChannelState(previous, c)) continue;
      // Indexed by c - 1 for c up to 63, so model.channels must hold at least 63 entries.
      const auto& channel = model.channels[static_cast<size_t>(c - 1)];
      AddDigitalLine(table,
                     time + PaddedTo(channel.name, 45) +
                         StateText(model, state ? channel.on_code : channel.off_code),
                     messages);
    }
  }
  // A one-blank line ends each listing.
  table.lines.emplace_back(" ");
}

void ListChannelNames(DigitalEventTable& table, const DeviceTypeModel& model,
                      const MessageCatalogue& messages) {
  // The first call marks the window as existing and resets its source to none.
  if (!table.window_exists) {
    table.window_exists = true;
    table.source = EventSource::None;
  }
  LimitDigitalLines(table);
  table.lines.emplace_back(messages.Text(Msg::ChannelNames));
  for (const auto& channel : model.channels) {
    std::string line = PaddedTo(channel.name, 30) + StateText(model, channel.off_code) + "/" +
                       StateText(model, channel.on_code);
    if (line.starts_with("???")) continue;
    AddDigitalLine(table, std::move(line), messages);
  }
  table.lines.emplace_back();
}

std::string DigitalEventsCaption(EventSource source, unsigned language) {
  const char* control = "caption";
  if (source == EventSource::Device) control = "captionFromDevice";
  if (source == EventSource::File) control = "captionFromFile";
  // Falls back to language 2's text for the same control, then to an empty caption.
  return std::string(
      WindowText(TextWindow::DigitalEvents, control, language)
          .value_or(
              WindowText(TextWindow::DigitalEvents, control, 2).value_or(std::string_view{})));
}

}  // namespace kestron
