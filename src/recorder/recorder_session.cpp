/*
 * Carries out the recorder dialog's steps over a RecorderLink. Check asks whether a recorder
 * exists and then calls List, which fills entries_ from the "B" answer. Download fetches one
 * listed recording and runs in a fixed order: configuration, selection, data blocks into the work
 * file, a header re-check, reading the work file back into a Recording, writing the outputs, then
 * acknowledging the entry. DeleteAll confirms, checks the password and clears the device's list.
 * abort_ is shared by every step: Cancel sets it, Fail sets it after the error box, and each step
 * returns as soon as it finds it set.
 */
#include "recorder/recorder_session.h"

#include <cmath>
#include <cstdio>
#include <fstream>

#include "app/atomic_file.h"
#include "link/password_gate.h"
#include "recorder/sample_files.h"

namespace kestron {
namespace {

constexpr uint16_t kLastDataBlock = 0xFFFD;  // block numbers above are commands
constexpr int kCheckPauseMs = 500;



}  // namespace

// Copies at most 40 characters and stops at the second of two blanks, so the first blank of the
// pair stays in the name. For example, "AB  CD" gives "AB " with one trailing blank.
std::string RecorderDeviceName(std::string_view field) {
  std::string name;
  for (size_t i = 0; i < field.size() && i < 40; ++i) {
    if (field[i] == ' ' && i > 0 && field[i - 1] == ' ') break;
    name += field[i];
  }
  return name;
}

RecorderSession::RecorderSession(ProgramState& state, TCommThread& engine, UserInterface& ui,
                                 RecorderPanel& panel)
    : state_(state), ui_(ui), panel_(panel), link_(state, engine, ui) {}

// The link sends the command and its second part, then waits for an answer of `expected` bytes
// checked by the given echo kind. The result is nullopt when WaitComm gives no answer.
std::optional<std::vector<uint8_t>> RecorderSession::Exchange(uint8_t command,
                                                              std::span<const uint8_t> second,
                                                              EchoKind echo, uint16_t expected) {
  link_.SendCommand(command, second);
  return link_.WaitComm(expected, echo);
}

void RecorderSession::ShowError() {
  ui_.Message(state_.messages.Text(Msg::OperationError), MsgKind::Error, MsgButtons::Ok);
}

// Shows the error box, sets abort_ and returns false, so callers can write `return Fail();`.
// Download uses the comma form `return Fail(), DownloadOutcome::Stopped;` to get the same effect
// and return Stopped.
bool RecorderSession::Fail() {
  ShowError();
  abort_ = true;
  return false;
}

std::string RecorderSession::DeviceName() const {
  return RecorderDeviceName(state_.identified.name);
}

// A missing or empty answer and a first data byte other than 1 both mean that no recorder is
// present. Only an answer that fails the length check counts as an error. Only a recorder that
// answers 1 goes on to List.
CheckOutcome RecorderSession::Check() {
  panel_.ShowStatus(state_.messages.Text(Msg::CheckingDisturbanceRecorder));
  ui_.Wait(kCheckPauseMs);
  const auto answer = Exchange(recorder_cmd::kCheck, {}, EchoKind::OneFrame);
  if (!answer || answer->empty()) {
    ui_.Message(state_.messages.Text(Msg::NoDisturbanceRecorder), MsgKind::Information,
                MsgButtons::Ok);
    return CheckOutcome::NoRecorder;
  }
  const auto data = RecorderLengthCheck(*answer);
  if (!data) {
    ShowError();
    return CheckOutcome::Failed;
  }
  if (data->empty() || (*data)[0] != 1) {
    ui_.Message(state_.messages.Text(Msg::NoDisturbanceRecorder), MsgKind::Information,
                MsgButtons::Ok);
    return CheckOutcome::NoRecorder;
  }
  return List() ? CheckOutcome::Listed : CheckOutcome::Failed;
}

bool RecorderSession::List() {
  // Repeats the "B" request until an answer passes the length check, or until the user answers
  // anything but Yes to the retry question.
  while (true) {
    const auto answer = Exchange(recorder_cmd::kList, {}, EchoKind::OneFrame);
    const auto data = answer ? RecorderLengthCheck(*answer) : std::nullopt;
    if (data) {
      RecordingList list = ParseRecordingList(*data, state_.messages.Language());
      entries_ = std::move(list.entries);
      // The list is replaced and shown before any of the messages below, so an empty device still
      // shows an empty list.
      panel_.ListChanged();
      if (list.too_many) {
        ui_.Message(state_.messages.Text(Msg::TooManyDisturbanceRecords), MsgKind::Warning,
                    MsgButtons::Ok);
      }
      // Two data bytes hold only the flags byte and the reserved byte, so the device has no
      // recordings.
      if (data->size() == 2) {
        ui_.Message(state_.messages.Text(Msg::NoDisturbanceRecord), MsgKind::Information,
                    MsgButtons::Ok);
      }
      // listed_ is set only here, after a successful parse.
      listed_ = true;
      if (list.updated) {
        ui_.Message(state_.messages.Text(Msg::RecordUpdated), MsgKind::Warning, MsgButtons::Ok);
      }
      return true;
    }
    const std::string question = std::string(state_.messages.Text(Msg::OperationError)) +
                                 "\r\n" + std::string(state_.messages.Text(Msg::TryAgain));
    if (ui_.Message(question, MsgKind::Confirmation, MsgButtons::YesNo) != MsgAnswer::Yes) {
      return false;
    }
  }
}

DownloadOutcome RecorderSession::Download(size_t index, const OutputChoice& output) {
  // Clears the previous download's file list and any earlier Cancel before this download starts.
  // An index past the list returns Stopped without a message.
  saved_.clear();
  abort_ = false;
  if (index >= entries_.size()) return DownloadOutcome::Stopped;
  const TimeStamp stamp = entries_[index].stamp;
  panel_.BeginDownload(output.path);
  // The destructor calls EndDownload on every return path after BeginDownload.
  struct PanelEnd {
    RecorderPanel& panel;
    ~PanelEnd() { panel.EndDownload(); }
  } panel_end{panel_};

  Recording recording;
  recording.stamp = stamp;
  recording.device_name = DeviceName();

  // Configuration.
  auto answer = Exchange(recorder_cmd::kConfig, {}, EchoKind::OneFrame);
  // abort_ is tested before the answer, so a Cancel during the wait returns with no error box.
  if (abort_) return DownloadOutcome::Stopped;  // Cancel: no error box
  const auto config_data = answer ? RecorderLengthCheck(*answer) : std::nullopt;
  if (!config_data) return Fail(), DownloadOutcome::Stopped;
  ConfigResult config = ParseConfiguration(*config_data);
  if (config.refusal != ConfigRefusal::kNone) return Fail(), DownloadOutcome::Stopped;
  recording.config = std::move(config.config);

  // Selection.
  const auto select = SelectFrame(stamp);
  answer = Exchange(recorder_cmd::kSelect, select, EchoKind::SelectOrAcknowledge);
  if (abort_) return DownloadOutcome::Stopped;
  if (!answer || !RecorderLengthCheck(*answer)) return Fail(), DownloadOutcome::Stopped;
  const auto header = ParseSelection(*answer, stamp);
  if (!header) return Fail(), DownloadOutcome::Stopped;
  recording.header = *header;
  // For a damaged header, any answer but Yes stops the download and sets abort_ without an error
  // box.
  if (header->damaged &&
      ui_.Message(state_.messages.Text(Msg::RecordOverwrittenConfirm), MsgKind::Warning,
                  MsgButtons::YesNo) != MsgAnswer::Yes) {
    abort_ = true;
    return DownloadOutcome::Stopped;
  }
  // A pre-trigger count above the sample count also stops silently.
  if (header->pretrigger > header->samples) {
    abort_ = true;
    return DownloadOutcome::Stopped;
  }
  // A header no output could use (no sampling rate, a ring position past
  // the pre-trigger part) is refused before the long download.
  if (!HeaderUsable(*header)) return Fail(), DownloadOutcome::Stopped;

  // The byte count of all samples. For example, a SampleSize of 10 bytes with 1000 samples gives
  // 10000 bytes.
  const uint64_t total = uint64_t{recording.SampleSize()} * header->samples;
  // Rounds to the nearest whole block, not up: 10000 / 256 = 39.06 gives 39. FetchBlocks then
  // requests blocks 0 to 39 inclusive, which is 40 requests.
  const uint64_t blocks = static_cast<uint64_t>(std::llround(static_cast<double>(total) / 256.0));
  // Block numbers above kLastDataBlock are commands, so a larger count cannot be requested as
  // data.
  if (blocks > kLastDataBlock) return Fail(), DownloadOutcome::Stopped;
  // The maximum is the analog channel count + blocks + 5, but the position only advances once per
  // fetched block.
  panel_.SetProgressMaximum(static_cast<int>(recording.config.analog.size() + blocks + 5));
  int progress = 0;
  if (!FetchBlocks(static_cast<uint32_t>(blocks), progress)) {
    return DownloadOutcome::Stopped;
  }
  if (!CheckHeader(stamp)) return DownloadOutcome::Stopped;

  // The work file is read back whole: the outputs work from memory.
  std::string work;
  // The read is capped at what block numbers 0 to kLastDataBlock could hold, kBlockDataSize bytes
  // each.
  if (!ReadWholeFile(work_file, work, (size_t{kLastDataBlock} + 1) * kBlockDataSize)) {
    ui_.Message(state_.messages.Text(Msg::WorkFileReopenFailed), MsgKind::Error, MsgButtons::Ok);
    abort_ = true;
    return DownloadOutcome::Stopped;
  }
  recording.samples.assign(work.begin(), work.end());
  // Complete needs a usable header and enough bytes for every sample. Padding left over from the
  // last block is allowed.
  if (!recording.Complete()) {
    ui_.Message(state_.messages.Text(Msg::ReadBeyondEndOfFile), MsgKind::Error, MsgButtons::Ok);
    abort_ = true;
    return DownloadOutcome::Stopped;
  }
  if (!WriteOutput(recording, output)) return DownloadOutcome::Stopped;
  // The recording is kept once the outputs are written, so LastRecording holds it even if the
  // acknowledgement fails.
  recording_ = std::move(recording);
  if (!Acknowledge(index)) return DownloadOutcome::Stopped;
  ui_.Message(state_.messages.Text(Msg::QuerySuccessful), MsgKind::Information, MsgButtons::Ok);
  return DownloadOutcome::Saved;
}

bool RecorderSession::FetchBlocks(uint32_t blocks, int& progress) {
  // Truncates the work file, then writes each block's data in block order, from block 0 to
  // `blocks` inclusive.
  std::ofstream work(work_file, std::ios::binary | std::ios::trunc);
  if (!work) return Fail();
  for (uint32_t block = 0; block <= blocks; ++block) {
    if (abort_) return false;
    // In loop mode each block answer is expected to be 3 bytes longer.
    const uint16_t expected = link_.LoopMode() ? kBlockAnswerSize + 3 : kBlockAnswerSize;
    std::optional<std::span<const uint8_t>> data;
    std::optional<std::vector<uint8_t>> answer;
    // Each block gets at most two requests. The second request is made only when no answer came or
    // BlockData rejected it, and it counts a checksum error and logs the repeat.
    for (int attempt = 0; attempt < 2 && !data; ++attempt) {
      if (attempt == 1) {
        ++state_.log.counters.checksum_errors;
        if (state_.log.Enabled()) state_.log.Add("> Repeat request...");
      }
      link_.SendBlockRequest(static_cast<uint16_t>(block));
      answer = link_.WaitComm(expected, EchoKind::Block);
      if (abort_) return false;
      if (answer) data = BlockData(*answer);
    }
    // The block's data must still be missing after both attempts before Fail is called.
    if (!data) return Fail();
    work.write(reinterpret_cast<const char*>(data->data()),
               static_cast<std::streamsize>(data->size()));
    if (!work) return Fail();
    panel_.SetProgressPosition(++progress);
  }
  work.close();
  // Checks the stream after close so that a failed final flush also counts as a failure.
  return work ? true : Fail();
}

bool RecorderSession::CheckHeader(const TimeStamp& stamp) {
  // Re-reads kHeaderBlock after the data. The answer must pass the block check, hold at least 14
  // bytes, and carry the list entry's stamp from offset 6.
  link_.SendBlockRequest(kHeaderBlock);
  const auto answer = link_.WaitComm(0, EchoKind::Block);
  if (abort_) return false;
  if (!answer || !RecorderBlockCheck(*answer) || answer->size() < 14 ||
      !std::equal(stamp.begin(), stamp.end(), answer->begin() + 6)) {
    return Fail();
  }
  return true;
}

bool RecorderSession::WriteOutput(const Recording& recording, const OutputChoice& output) {
  // Every file is made in memory first and written to a temporary name, so a
  // Cancel or a failure leaves no partial output under the chosen names.
  std::vector<std::pair<std::string, std::string>> files;
  panel_.ShowPanelText(state_.messages.Text(Msg::WritingDisturbanceRecord));
  // Text makes one file and COMTRADE makes one file per exported part, each named base plus that
  // part's extension. Any other kind makes the sample files, one per share of the time order.
  if (output.kind == OutputKind::Text) {
    files.emplace_back(output.path, TextExport(recording));
  } else if (output.kind == OutputKind::Comtrade) {
    const std::string base = ComtradeBase(output.path);
    for (auto& f : ComtradeExport(recording, output.comtrade, state_.link.station_code,
                                  state_.link.device_code)) {
      files.emplace_back(base + "." + f.extension, std::move(f.content));
    }
  } else {
    const auto bases = RangeBases(recording);
    const auto shares = SampleFileShares(recording.header);
    const auto names = SampleFileNames(output.path, shares.size());
    // Messages are processed for each file built, so a Cancel takes effect between files.
    for (size_t k = 0; k < shares.size(); ++k) {
      panel_.ShowPanelText(std::to_string(k + 1) +
                          std::string(state_.messages.Text(Msg::FileNumberSuffix)));
      ui_.ProcessMessages();
      if (abort_) return false;
      files.emplace_back(names[k], SampleFileImage(recording, bases, shares[k]));
    }
  }
  std::vector<std::string> written;
  for (const auto& [path, content] : files) {
    ui_.ProcessMessages();
    // A write failure or a Cancel removes the files already written, so no incomplete set is left
    // behind. A Cancel leaves without the error box.
    if (abort_ || !WriteFileAtomically(path, content)) {
      for (const auto& done : written) std::remove(done.c_str());
      if (abort_) return false;
      ui_.Message(std::string(state_.messages.Text(Msg::FileCannotOpen)) + path, MsgKind::Error,
                  MsgButtons::Ok);
      abort_ = true;
      return false;
    }
    written.push_back(path);
  }
  // saved_ is filled only when every file was written.
  saved_ = std::move(written);
  return true;
}

bool RecorderSession::Acknowledge(size_t index) {
  // The device must return status 0. The entry is then marked acknowledged by setting bit 0 and
  // clearing bit 2, so flags 0x05 become 0x01, and its line is rebuilt with the acknowledged mark.
  const auto frame = AcknowledgeFrame(entries_[index].stamp);
  const auto answer = Exchange(recorder_cmd::kAcknowledge, frame, EchoKind::SelectOrAcknowledge);
  const auto status = answer ? RecorderShortCheck(*answer) : std::nullopt;
  if (!status || *status != 0) return Fail();
  auto& entry = entries_[index];
  entry.flags = static_cast<uint8_t>((entry.flags | 0x01) & ~0x04);
  entry.line = RecordingLine(0x01, entry.stamp, state_.messages.Language());
  panel_.ListChanged();
  return true;
}

void RecorderSession::DeleteAll() {
  // The confirmation names the device together with the station and device codes, so the user can
  // tell which device will be cleared.
  const std::string question = std::string(state_.messages.Text(Msg::DeleteSamplesConfirm)) +
                               " " + DeviceName() + ", " +
                               std::to_string(state_.link.station_code) + ", " +
                               std::to_string(state_.link.device_code);
  if (ui_.Message(question, MsgKind::Warning, MsgButtons::YesNo) != MsgAnswer::Yes) return;
  const auto password = state_.maintenance.device_password;
  // The user is asked for the password only when both of the first two stored password bytes are
  // nonzero. The stored password goes into the frame either way.
  if (password[0] != 0 && password[1] != 0) {
    const auto typed = ui_.PromptPassword(state_.messages.Text(Msg::Password),
                                          state_.messages.Text(Msg::EnterDevicePassword), "0000");
    if (!typed || *typed != DevicePasswordText(password)) {
      ui_.Message(state_.messages.Text(Msg::InvalidPassword), MsgKind::Warning, MsgButtons::Ok);
      return;
    }
  }
  const auto frame = DeleteFrame(password);
  const auto answer = Exchange(recorder_cmd::kDeleteAll, frame, EchoKind::Delete);
  // No answer returns without any message.
  if (!answer) return;  // the loop's echo was cut short
  const auto status = RecorderShortCheck(*answer);
  if (!status) {
    ShowError();
    return;
  }
  // Status 0 empties the list. Status 1 means the delete did not start, and 255 shows the error
  // box. Any other status shows nothing.
  switch (*status) {
    case 0:
      ui_.Message(state_.messages.Text(Msg::SamplesDeleted), MsgKind::Information,
                  MsgButtons::Ok);
      entries_.clear();
      panel_.ListChanged();
      break;
    case 1:
      ui_.Message(state_.messages.Text(Msg::DeleteNotStarted), MsgKind::Warning, MsgButtons::Ok);
      break;
    case 255:
      ShowError();
      break;
    default:
      break;
  }
}

}  // namespace kestron
