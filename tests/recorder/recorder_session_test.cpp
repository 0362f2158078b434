/*
 * Drives RecorderSession against a simulated relay on the in-memory line through checking the
 * recorder, listing recordings, downloading one into output files with its acknowledgement,
 * failing, cancelling and deleting everything. RecorderSetup wires one relay, a PanelLog for the
 * progress panel and a work file in the fixture's own folder into a session. Table-driven tests
 * build a fresh RecorderSetup for each case, so changes made to the simulated recorder in one case
 * never reach the next. Results are read from the session's return values and entries, the ui
 * double's messages, the log lines, the files on disk and the flags of the simulated recording.
 * Download takes an index into the listed entries, so tests list first, mostly through ListAndGet.
 */
#include "recorder/recorder_session.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "app/atomic_file.h"
#include "link/answer_validation.h"
#include "recorder/zav_reader.h"
#include "sim/recorder_store.h"
#include "support/catalogue_fixture.h"

namespace kestron {
namespace {

namespace fs = std::filesystem;

// What the session did to the dialog's panel.
struct PanelLog : RecorderPanel {
  // Each override only records what it was given: begun names in order, a count of ends, every
  // text shown.
  void BeginDownload(const std::string& name) override { begun.push_back(name); }
  void EndDownload() override { ++ended; }
  void ShowPanelText(std::string_view text) override { texts.emplace_back(text); }
  void SetProgressMaximum(int value) override { maximum = value; }
  void SetProgressPosition(int value) override { position = value; }
  std::vector<std::string> begun;
  std::vector<std::string> texts;
  int ended = 0;
  // Maximum and position keep only the last value set, not a history, so tests see the final state
  // of the progress bar.
  int maximum = 0;
  int position = 0;
};

// One relay with the sample recorder (station 1, device 2), the session on
// the in-memory line, files in a folder of their own.
struct RecorderSetup : testing::CatalogueFixture {
  RecorderSetup() : CatalogueFixture("recorder", "FEEDER PROTECTION F1", false) {
    std::string field = "FEEDER PROTECTION F1";
    field.resize(40, ' ');
    // The relay name is padded with spaces to a 40-byte field and passed as bytes; this is the
    // device name the session later writes into the sample files.
    state.identified.name =
        IdentificationName(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(field.data()),
                                                    field.size()));
    // Each setup has its own folder, so the work file of one case is never reused by another; the
    // download test checks its size.
    session.work_file = Path("zirker.bak");
  }

  // Station 1, device 2 is the relay the fixture adds; the pointer is dereferenced without a
  // check.
  sim::SimDevice& Relay() { return *bus.Device(1, 2); }
  std::string Path(const std::string& name) { return (dir.Path() / name).string(); }
  // Counts whole-line matches, so repeated requests such as one per data block can be counted
  // exactly.
  size_t LogCount(const std::string& line) {
    const auto& lines = state.log.Lines();
    return static_cast<size_t>(std::count(lines.begin(), lines.end(), line));
  }
  // The third element holds the output options, left empty here; the Comtrade case at the end
  // passes its own.
  OutputChoice Zav(const std::string& name = "fault.zav") { return {OutputKind::Zav, Path(name), {}}; }
  // Lists, then downloads list line `index`.
  DownloadOutcome ListAndGet(size_t index, const OutputChoice& output) {
    // EXPECT rather than ASSERT, so a failed List still lets Download run and report its own
    // outcome.
    EXPECT_TRUE(session.List());
    return session.Download(index, output);
  }

  PanelLog panel;
  TCommThread& started = Start();
  // Declared after panel and started so they are built before the session that keeps references to
  // them; Start() therefore runs before the session exists.
  RecorderSession session{state, started, ui, panel};
};

struct RecorderTest : ::testing::Test, RecorderSetup {};

TEST_F(RecorderTest, CheckListsTheRecordings) {
  EXPECT_EQ(session.Check(), CheckOutcome::Listed);
  EXPECT_TRUE(LogHas("> Checking disturbance recorder..."));
  EXPECT_TRUE(LogHas("> Asking all disturbance samples..."));
  ASSERT_EQ(session.Entries().size(), 3u);
  // The first character marks the entry: byte 0xFB for acknowledged, a space for plain, "!" for
  // overwritten; year 69 is listed as 2069.
  EXPECT_EQ(session.Entries()[0].line, "\xFB 03.11.2069 14:31:07.272");
  EXPECT_EQ(session.Entries()[1].line, "  12.12.2026 09:02:45.300");
  EXPECT_EQ(session.Entries()[2].line, "! 31.12.2026 23:59:59.0");
  EXPECT_TRUE(ui.messages.empty());
}

TEST_F(RecorderTest, CheckOutcomesThatCloseTheDialog) {
  struct Case {
    std::function<void(RecorderSetup&)> set_up;
    CheckOutcome outcome;
    std::string message;
  };
  // Two different scripted answers to function 0x40 lead to different outcomes; in each case
  // exactly one message must appear, asserted before its text is compared.
  const Case cases[] = {
      {[](RecorderSetup& t) { t.Relay().recorder.present = false; }, CheckOutcome::NoRecorder,
       "This device doesn't contain disturbance recorder."},
      {[](RecorderSetup& t) { t.bus.SetScriptedAnswer(0x40, {1, 0, 2}); }, CheckOutcome::NoRecorder,
       "This device doesn't contain disturbance recorder."},
      {[](RecorderSetup& t) { t.bus.SetScriptedAnswer(0x40, {2, 0, 1}); }, CheckOutcome::Failed,
       "Error, during the execution of operation !"},
  };
  for (const auto& c : cases) {
    RecorderSetup t;
    c.set_up(t);
    EXPECT_EQ(t.session.Check(), c.outcome);
    ASSERT_EQ(t.ui.Texts().size(), 1u);
    EXPECT_EQ(t.ui.Texts()[0], c.message);
  }
}

TEST_F(RecorderTest, ListLimitsAndMessages) {
  struct Case {
    size_t recordings;
    bool updated;
    size_t listed;
    std::vector<std::string> messages;
  };
  // 201 recordings are cut to 200 with a warning, exactly 200 give no message, none gives its own
  // message, and the relay's updated flag adds a notice; List returns true in all four.
  const Case cases[] = {
      {201, false, 200, {"Too many disturbance records!"}},
      {200, false, 200, {}},
      {0, false, 0, {"There isn't any disturbance record in device."}},
      {1, true, 1, {"Record updated !"}},
  };
  for (const auto& c : cases) {
    RecorderSetup t;
    auto& r = t.Relay().recorder;
    r.updated = c.updated;
    // The template is copied into a local first, since assign replaces the very vector it came
    // from.
    const auto one = r.recordings[1];
    r.recordings.assign(c.recordings, one);
    ASSERT_TRUE(t.session.List());
    EXPECT_EQ(t.session.Entries().size(), c.listed);
    EXPECT_EQ(t.ui.Texts(), c.messages);
  }
}

TEST_F(RecorderTest, FailedListAsksToTryAgain) {
  bus.faults.bad_checksum = true;
  // Every list answer fails its checksum; the first question is answered Yes so List asks again,
  // the second No, so it gives up after two attempts and returns false.
  ui.answers = {MsgAnswer::Yes, MsgAnswer::No};
  EXPECT_FALSE(session.List());
  EXPECT_EQ(ui.Texts(), (std::vector<std::string>(2, "Error, during the execution of operation !\r\nTry again?")));
  EXPECT_EQ(LogCount("> Asking all disturbance samples..."), 2u);
}

TEST_F(RecorderTest, DownloadWritesTheSampleFilesAndAcknowledges) {
  ASSERT_EQ(ListAndGet(1, Zav()), DownloadOutcome::Saved);
  EXPECT_EQ(ui.Texts(), (std::vector<std::string>{"Asking was successful."}));
  EXPECT_TRUE(LogHas("> Disturbance recorder configuration..."));
  EXPECT_TRUE(LogHas("> Asking selected samples..."));
  EXPECT_TRUE(LogHas("> checking header..."));
  EXPECT_TRUE(LogHas("> Felvétel nyugtazas..."));
  // 600 samples of 6 analog values and 2 digital bytes: 8400 bytes, 33 blocks + 1.
  EXPECT_EQ(LogCount("> Asking datablock..."), 34u);
  // The work file keeps every answered block at 256 bytes: 34 * 256 = 8704.
  EXPECT_EQ(fs::file_size(Path("zirker.bak")), 34u * 256);
  EXPECT_EQ(panel.maximum, 6 + 33 + 5);
  EXPECT_EQ(panel.position, 34);
  EXPECT_EQ(panel.ended, 1);
  EXPECT_EQ(session.SavedFiles(), (std::vector<std::string>{Path("fault.zav")}));

  std::string bytes;
  ASSERT_TRUE(ReadWholeFile(Path("fault.zav"), bytes, 1 << 24));
  const auto file = testing::ReadZav(bytes);
  ASSERT_TRUE(file);
  EXPECT_EQ(file->device, "FEEDER PROTECTION F1 ");
  EXPECT_EQ(file->channels, 14);
  EXPECT_EQ(file->sections[0].name, "IL1");
  EXPECT_EQ(file->sections[0].count, 600);
  // The first point lies before the trigger, so the pre-trigger samples come first in the file.
  EXPECT_DOUBLE_EQ(file->sections[0].points[0].time_ms, -100.0);
  // The fault current at the trigger is far above the load current before it.
  double before = 0, after = 0;
  for (const auto& p : file->sections[0].points) {
    (p.time_ms < 0 ? before : after) = std::max(p.time_ms < 0 ? before : after, std::fabs(p.value));
  }
  EXPECT_GT(after, 5 * before);
  EXPECT_EQ(file->sections[8].name, "Trip");

  // Acknowledging sets bit 0 of the recording's flags on the relay, and the session rewrites the
  // entry's mark without listing again.
  EXPECT_EQ(Relay().recorder.recordings[1].flags & 1, 1);
  EXPECT_EQ(session.Entries()[1].line, "\xFB 12.12.2026 09:02:45.300");
}

TEST_F(RecorderTest, AcknowledgedLineKeepsTheCenturyRule) {
  struct Case {
    uint8_t year;
    unsigned language;
    std::string listed;
    std::string rewritten;
  };
  // Year byte 0x69 lists as 2069, 0x05 as 2005 and 0x70 as 1970; language 1 puts the year first.
  // The acknowledged line keeps the same date and changes only the mark.
  const Case cases[] = {
      {0x69, 2, "  03.11.2069 14:31:07.272", "\xFB 03.11.2069 14:31:07.272"},
      {0x05, 2, "  03.11.2005 14:31:07.272", "\xFB 03.11.2005 14:31:07.272"},
      {0x70, 2, "  03.11.1970 14:31:07.272", "\xFB 03.11.1970 14:31:07.272"},
      {0x69, 1, "  2069.11.03 14:31:07.272", "\xFB 2069.11.03 14:31:07.272"},
  };
  for (const auto& c : cases) {
    RecorderSetup t;
    t.state.messages = MessageCatalogue(c.language);
    auto& rec = t.Relay().recorder.recordings[0];
    rec.stamp[5] = c.year;
    // Flags are cleared so the entry starts unmarked and the rewrite visibly changes it.
    rec.flags = 0;
    ASSERT_TRUE(t.session.List());
    EXPECT_EQ(t.session.Entries()[0].line, c.listed);
    ASSERT_EQ(t.session.Download(0, t.Zav()), DownloadOutcome::Saved);
    EXPECT_EQ(t.session.Entries()[0].line, c.rewritten);
  }
}

TEST_F(RecorderTest, BlockCountFollowsTheTotalRoundedToWholeBlocks) {
  for (auto [samples, requests] : {std::pair<uint32_t, size_t>{256, 3}, {150, 2}}) {
    RecorderSetup t;
    auto& r = t.Relay().recorder;
    // With one analog channel and no digital ones each sample is 2 bytes: 256 samples make 512
    // bytes and 3 requests, 150 samples make 300 bytes and 2 requests.
    r.analog.resize(1);  // 2 bytes per sample
    r.digital.clear();
    r.recordings = {sim::FaultRecording(r, r.recordings[1].stamp, 1000, 0, 0, samples, 10, 20)};
    ASSERT_EQ(t.ListAndGet(0, t.Zav()), DownloadOutcome::Saved) << samples;
    EXPECT_EQ(t.LogCount("> Asking datablock..."), requests) << samples;
  }
}

TEST_F(RecorderTest, DamagedRecordingAsksFirst) {
  // Entry 2 is the overwritten one; answering No stops before any block is asked and leaves no
  // file.
  ui.answers = {MsgAnswer::No};
  ASSERT_EQ(ListAndGet(2, Zav()), DownloadOutcome::Stopped);
  EXPECT_EQ(ui.Texts(), (std::vector<std::string>{"The record damaged due to overwriting.\r\nContinue anyway?"}));
  EXPECT_FALSE(fs::exists(Path("fault.zav")));
  EXPECT_EQ(LogCount("> Asking datablock..."), 0u);
  // Messages are cleared so the second attempt's texts are not mixed with the first; answering Yes
  // then lets the same entry be saved.
  ui.messages.clear();
  ui.answers = {MsgAnswer::Yes};
  EXPECT_EQ(session.Download(2, Zav()), DownloadOutcome::Saved);
  EXPECT_TRUE(fs::exists(Path("fault.zav")));
}

TEST_F(RecorderTest, BadBlockIsAskedOnceMore) {
  // One block arrives with a bad checksum and is asked again once: 35 requests instead of 34, one
  // repeat line and one checksum error counted.
  bus.faults.recorder_bad_block = 5;
  ASSERT_EQ(ListAndGet(1, Zav()), DownloadOutcome::Saved);
  EXPECT_EQ(LogCount("> Repeat request..."), 1u);
  EXPECT_EQ(LogCount("> Asking datablock..."), 35u);
  EXPECT_EQ(state.log.counters.checksum_errors, 1u);
}

TEST_F(RecorderTest, FailuresLeaveNoOutputAndNoAcknowledgement) {
  struct Case {
    const char* what;
    std::function<void(RecorderSetup&)> set_up;
    std::vector<std::string> messages;
  };
  const std::string error = "Error, during the execution of operation !";
  const Case cases[] = {
      {"device stops mid-download", [](RecorderSetup& t) { t.bus.faults.recorder_stop_after = 10; },
       {error}},
      {"17 analog channels",
       [](RecorderSetup& t) { t.Relay().recorder.analog.resize(17, {"X", "A", 1, 1, 0}); }, {error}},
      {"65 digital channels",
       [](RecorderSetup& t) { t.Relay().recorder.digital.resize(65, "D"); }, {error}},
      {"selection names another recording",
       [](RecorderSetup& t) {
         t.bus.SetFunction(0x43, [](sim::SimContext& c) {
           c.bus.ExpectDataFrame([](sim::SimContext& n, const std::vector<uint8_t>& f)
                                     -> std::optional<std::vector<uint8_t>> {
             // The select frame is 11 bytes, so only a frame at least that long gets an answer.
             if (f.size() < 11) return std::nullopt;
             // The answer carries 26 data bytes, the first 24 and the rest zero, which the session
             // must refuse as a selection of another recording.
             std::vector<uint8_t> data(26, 0);
             data[0] = 24;
             return sim::FramedAnswer(n.device.config, 0x43, data);
           });
           // The function itself answers nothing; only the data frame that follows gets the
           // crafted reply.
           return std::vector<uint8_t>{};
         });
       },
       {error}},
      {"save folder cannot be written",
       [](RecorderSetup& t) { fs::create_directory(t.Path("fault.zav")); },
       {"File can not be found or could not be open: " + std::string()}},
  };
  for (const auto& c : cases) {
    RecorderSetup t;
    c.set_up(t);
    const std::string target = t.Path("fault.zav");
    EXPECT_EQ(t.ListAndGet(1, t.Zav()), DownloadOutcome::Stopped) << c.what;
    auto expected = c.messages;
    // The expected message ends with the full target path, which is only known per setup.
    if (expected[0].starts_with("File can")) expected[0] += target;
    EXPECT_EQ(t.ui.Texts(), expected) << c.what;
    // is_regular_file rather than exists, since the write-failure case leaves a directory at that
    // path.
    EXPECT_FALSE(fs::is_regular_file(target)) << c.what;
    EXPECT_EQ(t.Relay().recorder.recordings[1].flags & 1, 0) << c.what;
    // Whatever the failure, the panel is ended exactly once and the session reports itself
    // aborted.
    EXPECT_EQ(t.panel.ended, 1) << c.what;
    EXPECT_TRUE(t.session.Aborted()) << c.what;
  }
}

TEST_F(RecorderTest, CancelDuringTheBlocksStopsAtOnce) {
  int waits = 0;
  ui.on_wait = [&] {
    // Cancelling from inside a wait stops the download while blocks are still being asked.
    if (++waits == 60) session.Cancel();
  };
  ASSERT_EQ(ListAndGet(1, Zav()), DownloadOutcome::Stopped);
  EXPECT_TRUE(ui.messages.empty());
  EXPECT_FALSE(fs::exists(Path("fault.zav")));
  EXPECT_LT(LogCount("> Asking datablock..."), 34u);
  EXPECT_EQ(Relay().recorder.recordings[1].flags & 1, 0);
  // The next download starts afresh.
  ui.on_wait = nullptr;
  EXPECT_EQ(session.Download(1, Zav()), DownloadOutcome::Saved);
}

TEST_F(RecorderTest, TextAndComtradeOutputs) {
  ASSERT_EQ(ListAndGet(1, {OutputKind::Text, Path("fault.txt"), {}}), DownloadOutcome::Saved);
  std::string text;
  ASSERT_TRUE(ReadWholeFile(Path("fault.txt"), text, 1 << 24));
  // The text export's first line is the analog channel count, 6 here; 601 line ends are that line
  // plus one per sample.
  EXPECT_TRUE(text.starts_with("6\r\n"));
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 601);

  ASSERT_EQ(session.Download(1, {OutputKind::Comtrade, Path("fault.cfg"), {2013, true, true}}),
            DownloadOutcome::Saved);
  // For a chosen fault.cfg with these options the session reports fault.cff as the only saved
  // file.
  EXPECT_EQ(session.SavedFiles(), (std::vector<std::string>{Path("fault.cff")}));
}

TEST_F(RecorderTest, DeleteAll) {
  // The question ends with the device name, station and device numbers.
  const std::string question =
      "You will delete all samples in device.\r\nAre you sure, you want to continnue ? FEEDER "
      "PROTECTION F1 , 1, 2";
  struct Case {
    std::array<uint8_t, 2> password;
    std::optional<std::string> typed;
    uint8_t status;
    std::vector<std::string> messages;
    size_t left;
  };
  // A zero password asks nothing; with bytes 0x34, 0x12 the typed text must be the little-endian
  // value in decimal, 0x1234 = 4660, so "1234" is refused. Status 1 and 0xFF give their own
  // messages, status 7 none; the entries are kept whenever deleting fails.
  const Case cases[] = {
      {{0, 0}, std::nullopt, 0, {question, "Samples deleted."}, 0},
      {{0x34, 0x12}, "4660", 0, {question, "Samples deleted."}, 0},
      {{0x34, 0x12}, "1234", 0, {question, "Invalid password!"}, 3},
      {{0, 0}, std::nullopt, 1, {question, "Deleting can't be started."}, 3},
      {{0, 0}, std::nullopt, 0xFF, {question, "Error, during the execution of operation !"}, 3},
      {{0, 0}, std::nullopt, 7, {question}, 3},
  };
  for (const auto& c : cases) {
    RecorderSetup t;
    t.Relay().password = c.password;
    t.state.maintenance.device_password = c.password;
    t.bus.faults.recorder_delete_status = c.status;
    t.ui.prompts = {c.typed};
    ASSERT_TRUE(t.session.List());
    t.session.DeleteAll();
    EXPECT_EQ(t.ui.Texts(), c.messages);
    EXPECT_EQ(t.session.Entries().size(), c.left);
  }
  // No goes no further.
  RecorderSetup t;
  // Answering No to the question sends no delete, which shows as the missing log line, spelt as
  // logged.
  t.ui.answers = {MsgAnswer::No};
  t.session.DeleteAll();
  EXPECT_FALSE(t.LogHas("> Delete all disturbance samles..."));
}

}  // namespace
}  // namespace kestron
