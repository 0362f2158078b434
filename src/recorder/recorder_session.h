#pragma once
// What the disturbance recorder dialog does, without the dialog: check the
// device for a recorder, list its recordings, download one into the work
// file and write it out, acknowledge it, delete all recordings. The desktop
// dialog and the command-line tool both drive it.

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/program_state.h"
#include "app/user_interface.h"
#include "link/comm_thread.h"
#include "recorder/comtrade_writer.h"
#include "recorder/recorder_link.h"
#include "recorder/recording.h"
#include "recorder/recording_list.h"

namespace kestron {

// The dialog's progress panel and list, as the session changes them.
class RecorderPanel {
 public:
  virtual ~RecorderPanel() = default;
  // A status text while checking ("Checking disturbance recorder...").
  virtual void ShowStatus(std::string_view) {}
  // The panel appears for a download into the named file, and goes again.
  virtual void BeginDownload(const std::string& /*file_name*/) {}
  virtual void EndDownload() {}
  // The panel's second text ("Writing disturbance record into file...", "1. FILE").
  virtual void ShowPanelText(std::string_view) {}
  virtual void SetProgressMaximum(int) {}
  virtual void SetProgressPosition(int) {}
  // A list line was added, rewritten or the list emptied.
  virtual void ListChanged() {}
};

enum class OutputKind { Zav = 0, Text = 1, Comtrade = 2 };

struct OutputChoice {
  OutputKind kind = OutputKind::Zav;
  std::string path;          // the chosen file (COMTRADE: the base, extension ignored)
  ComtradeOptions comtrade;  // for OutputKind::Comtrade
};

enum class CheckOutcome { Listed, NoRecorder, Failed };
enum class DownloadOutcome { Saved, Stopped };

class RecorderSession {
 public:
  RecorderSession(ProgramState& state, TCommThread& engine, UserInterface& ui,
                  RecorderPanel& panel);

  // On activation: "@" after a 500 ms pause, then the list. NoRecorder and
  // Failed have shown their message; the dialog closes.
  CheckOutcome Check();
  // "B"; a failed check asks whether to try again. False when given up.
  bool List();
  // Downloads the recording of list line `index` into the chosen output and
  // acknowledges it. Every failure has shown its message.
  DownloadOutcome Download(size_t index, const OutputChoice& output);
  // Asks, checks the password and sends "E".
  void DeleteAll();

  // Cancel of the progress panel: the running step ends at its next check.
  void Cancel() { abort_ = true; }
  bool Aborted() const { return abort_; }

  const std::vector<RecordingEntry>& Entries() const { return entries_; }
  bool Listed() const { return listed_; }
  // The files the last download wrote (empty when it wrote none).
  const std::vector<std::string>& SavedFiles() const { return saved_; }
  // The last downloaded recording (for callers that show or export it again).
  const std::optional<Recording>& LastRecording() const { return recording_; }

  // Where the work file goes ("zirker.bak" in the current folder by default).
  std::string work_file = "zirker.bak";

 private:
  std::optional<std::vector<uint8_t>> Exchange(uint8_t command, std::span<const uint8_t> second,
                                               EchoKind echo, uint16_t expected = 0);
  void ShowError();
  bool Fail();
  bool FetchBlocks(uint32_t blocks, int& progress);
  bool CheckHeader(const TimeStamp& stamp);
  bool WriteOutput(const Recording& recording, const OutputChoice& output);
  bool Acknowledge(size_t index);
  std::string DeviceName() const;

  ProgramState& state_;
  UserInterface& ui_;
  RecorderPanel& panel_;
  RecorderLink link_;
  std::vector<RecordingEntry> entries_;
  std::vector<std::string> saved_;
  std::optional<Recording> recording_;
  bool listed_ = false;
  bool abort_ = false;
};

// The device name for messages and files: the 40-character name field up
// to the second of two consecutive blanks.
std::string RecorderDeviceName(std::string_view name_field);

}  // namespace kestron
