// Listing and downloading the documentation of a simulated relay: the
// files arrive whole or not at all, and never outside the chosen folder.

#include "documentation/doc_download.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "documentation/doc_archive.h"
#include "link/device_memory.h"
#include "sim/document_archive.h"
#include "support/catalogue_fixture.h"

namespace kestron {
namespace {

namespace fs = std::filesystem;
using testing::CatalogueFixture;

// Reads the whole file in binary mode, so the comparison with the sample content is byte for byte,
// with line ends unchanged.
std::string FileText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Exact match on the name among the simulated sample documents; a name not found gives an empty
// string.
std::string Content(const std::string& name) {
  for (const auto& d : sim::SampleDocuments()) {
    if (d.name == name) return d.content;
  }
  return {};
}

// The target folder is a subfolder of the fixture's temporary directory, so a test can also look
// one level up, at dir.Path(), to see that nothing was written beside it.
struct DocDownloadTest : ::testing::Test, CatalogueFixture {
  DocDownloadTest() : CatalogueFixture("doc_download", "FEEDER", false) {
    target = dir.Path() / "target";
    fs::create_directory(target);
  }

  // Every block read goes through here: reads counts the calls and read_at keeps each page and
  // address, so tests can tell how many blocks were fetched and where. The lambda captures this,
  // so it must not outlive the fixture.
  DocBlockReader Reader() {
    return [this](uint16_t page, uint16_t address, uint16_t length) {
      ++reads;
      read_at.emplace_back(page, address);
      return ReadDeviceBlock(*engine, page, address, length);
    };
  }

  // Hands the port over and lists the files, as the dialog does on opening.
  DocListing Open(const sim::SimDocumentation& docs = {}) {
    // The documentation is installed on the simulated device at station 1, device 2 before the
    // engine starts and takes over the port; the default SimDocumentation gives the sample set
    // with three entries.
    EXPECT_TRUE(sim::InstallDocumentation(*bus.Device(1, 2), docs));
    Start();
    EXPECT_TRUE(TakeOverPort(*engine));
    // The listing reads go through the counting reader too, which is why reads is already 2 before
    // any download.
    return ReadDocListing(Reader(), ui, state.messages);
  }

  // The progress callback keeps only the latest done and total values, so after a download they
  // hold the final report.
  bool Download(const DocListing& listing, const std::vector<DocEntry>& checked) {
    return DownloadDocuments(Reader(), ui, state.messages, listing, checked, target.string(),
                             [this](uint32_t done, uint32_t total) {
                               progress_done = done;
                               progress_total = total;
                             });
  }

  // Sorted so the comparison does not depend on the order in which the directory iterator returns
  // its entries.
  std::vector<std::string> TargetFiles() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(target)) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }

  // A test may point target elsewhere, which changes where Download writes.
  fs::path target;
  int reads = 0;
  std::vector<std::pair<uint16_t, uint16_t>> read_at;  // page, address
  uint32_t progress_done = 0;
  uint32_t progress_total = 0;
};

TEST_F(DocDownloadTest, ListsAndExtractsTheCheckedFiles) {
  const DocListing listing = Open();
  ASSERT_EQ(listing.entries.size(), 3u);
  EXPECT_EQ(listing.entries[0].name, "README.TXT");
  EXPECT_EQ(listing.entries[0].text.rfind("README.TXT              Read me first", 0), 0u);
  EXPECT_TRUE(LogHas("> Getting data (000C:0200"));

  // Only the checked entries 0 and 2 are written, yet progress ends at the full archive length for
  // both done and total.
  ASSERT_TRUE(Download(listing, {listing.entries[0], listing.entries[2]}));
  EXPECT_EQ(ui.Texts().back(), "File(s) download successfully finished.");
  EXPECT_EQ(TargetFiles(), (std::vector<std::string>{"README.TXT", "SETTINGS.CSV"}));
  EXPECT_EQ(FileText(target / "README.TXT"), Content("README.TXT"));
  EXPECT_EQ(FileText(target / "SETTINGS.CSV"), Content("SETTINGS.CSV"));
  // The written file is readable by others.
  EXPECT_EQ(fs::status(target / "README.TXT").permissions() & fs::perms::others_read,
            fs::perms::others_read);
  EXPECT_EQ(progress_done, listing.archive_length);
  EXPECT_EQ(progress_total, listing.archive_length);

  // Again: each existing file is asked about; No ends it all.
  ui.messages.clear();
  // Yes answers the question for README.TXT and No the one for WIRING.TXT. README.TXT still
  // holding "old" afterwards shows that a No drops the whole download, files already approved
  // included, and no success message follows.
  ui.answers = {MsgAnswer::Yes, MsgAnswer::No};
  // SETTINGS.CSV does not exist, so it raises no question; its absence afterwards shows it was not
  // written either.
  fs::remove(target / "SETTINGS.CSV");
  std::ofstream(target / "WIRING.TXT") << "old";
  std::ofstream(target / "README.TXT") << "old";
  EXPECT_FALSE(Download(listing, {listing.entries[0], listing.entries[1], listing.entries[2]}));
  ASSERT_EQ(ui.messages.size(), 2u);
  EXPECT_EQ(ui.messages[0].text, "The following file alredy exists: " + (target / "README.TXT").string() +
                                     "\r\nDo you want to overwrite?");
  EXPECT_EQ(ui.messages[0].kind, MsgKind::Confirmation);
  EXPECT_EQ(FileText(target / "README.TXT"), "old");
  EXPECT_FALSE(fs::exists(target / "SETTINGS.CSV"));
}

// 192000 is the largest length the layout accepts. reads is reset after the listing, so the 375
// counted are the archive blocks alone: 375 × 512 = 192000, with no short last block.
TEST_F(DocDownloadTest, AnArchiveOfExactly192000Bytes) {
  sim::SimDocumentation docs;
  docs.archive_size = 192000;
  const DocListing listing = Open(docs);
  ASSERT_EQ(listing.archive_length, 192000u);
  reads = 0;
  ASSERT_TRUE(Download(listing, {listing.entries[1]}));
  EXPECT_EQ(reads, 375);
  EXPECT_EQ(FileText(target / "WIRING.TXT"), Content("WIRING.TXT"));
  // The log holds the last 1000 lines only: the reads were counted instead.
  EXPECT_NE(std::find(read_at.begin(), read_at.end(), std::make_pair<uint16_t, uint16_t>(13, 0)),
            read_at.end());
}

// Lengths 0 and 192001 lie outside the accepted 1 to 192000, and a device without documentation
// gives the same single warning and an empty listing.
TEST_F(DocDownloadTest, NoFilesInTheDevice) {
  const struct {
    const char* what;
    sim::SimDocumentation docs;
  } cases[] = {
      {"length 0", {true, std::nullopt, 0u, false, false}},
      {"length 192 001", {true, std::nullopt, 192001u, false, false}},
      {"no documentation", {false, std::nullopt, std::nullopt, false, false}},
  };
  for (const auto& c : cases) {
    // Cleared each round so the check sees only this case's warning.
    ui.messages.clear();
    const DocListing listing = Open(c.docs);
    EXPECT_TRUE(listing.entries.empty()) << c.what;
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{"There are no files in the device."}) << c.what;
    EXPECT_EQ(ui.messages[0].kind, MsgKind::Warning);
    // The port is released and the engine dropped, so the next Open starts a fresh engine and
    // takes the port over again.
    ReleasePort(*engine);
    engine.reset();
  }
}

// The listing is still read and has three entries; the damage shows only on download. The message
// names README.TXT and no file is written for any of the three entries.
TEST_F(DocDownloadTest, DamagedArchiveWritesNothing) {
  sim::SimDocumentation docs;
  docs.damaged = true;
  const DocListing listing = Open(docs);
  ASSERT_EQ(listing.entries.size(), 3u);
  EXPECT_FALSE(Download(listing, listing.entries));
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.messages[0].text.rfind("The archive downloaded from the device is damaged: README.TXT", 0),
            0u);
  EXPECT_TRUE(TargetFiles().empty());
}

// The unsafe name comes as a fourth entry. Because it is checked together with README.TXT, its
// refusal keeps README.TXT from being written too, and nothing appears in the parent folder.
TEST_F(DocDownloadTest, NamesThatLeadOutOfTheFolderAreRefused) {
  sim::SimDocumentation docs;
  docs.unsafe_name = true;
  const DocListing listing = Open(docs);
  ASSERT_EQ(listing.entries.size(), 4u);
  EXPECT_EQ(listing.entries[3].name, "../OUTSIDE.TXT");
  EXPECT_FALSE(Download(listing, {listing.entries[0], listing.entries[3]}));
  EXPECT_EQ(ui.Texts(),
            std::vector<std::string>{"The device's file name cannot be used: ../OUTSIDE.TXT"});
  EXPECT_TRUE(TargetFiles().empty());
  EXPECT_FALSE(fs::exists(dir.Path() / "OUTSIDE.TXT"));
}

TEST_F(DocDownloadTest, FolderThatCannotBeWritten) {
  const DocListing listing = Open();
  // Permission bits do not stop root, so as root the target is replaced by a plain file; otherwise
  // the folder gets mode 0500, readable but not writable. The mode is set back to 0700 at the end
  // through dir.Path() / "target", since target itself may now name the plain file.
  if (::geteuid() == 0) {
    target = dir.Path() / "not_a_folder";
    std::ofstream(target) << "a file";
  } else {
    ::chmod(target.c_str(), 0500);
  }
  // The folder is checked before any archive block is fetched.
  EXPECT_FALSE(Download(listing, {listing.entries[0]}));
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.messages[0].text.rfind("Unable to create files in destination directory (", 0), 0u);
  EXPECT_EQ(reads, 2);  // only the listing: nothing downloaded
  ::chmod((dir.Path() / "target").c_str(), 0700);
}

// Once the listing is read, the simulated bus stops answering, function 83 returns nothing and the
// link is broken. The download then fails with the general operation error and writes no file.
TEST_F(DocDownloadTest, DeviceStopsAnsweringDuringTheDownload) {
  const DocListing listing = Open();
  bus.faults.no_answer = true;
  bus.SetFunction(83, [](sim::SimContext&) { return std::vector<uint8_t>{}; });
  bus.Break();
  EXPECT_FALSE(Download(listing, {listing.entries[0]}));
  EXPECT_EQ(ui.Texts(), std::vector<std::string>{"Error, during the execution of operation !"});
  EXPECT_TRUE(TargetFiles().empty());
  // Afterwards the port is released, the faults are cleared and function 83 answers framed again;
  // a device time job then runs and comm_state is back to 0, so the engine recovers after the
  // failure.
  ReleasePort(*engine);
  bus.faults = {};
  bus.SetFunction(83, [](sim::SimContext& c) { return sim::FramedAnswer(c.device.config, 83, {}); });
  ASSERT_TRUE(RunJob(job::kDeviceTime));
  EXPECT_EQ(state.engine.comm_state, 0);
}

// Lookup ignores letter case: "readme.txt" finds README.TXT, and the result carries the name as
// asked.
TEST(DocArchive, MissingAndDamagedMembers) {
  const auto archive = sim::BuildZipArchive(sim::SampleDocuments(), std::nullopt);
  ASSERT_TRUE(archive.has_value());
  std::vector<ArchiveFile> files;
  EXPECT_EQ(ReadArchiveMembers(*archive, {"readme.txt"}, files).fault, ArchiveFault::kNone);
  ASSERT_EQ(files.size(), 1u);
  EXPECT_EQ(files[0].name, "readme.txt");

  // One missing member makes the whole call fail with that member's name. The files vector is
  // emptied, even though README.TXT was there and the previous call's result was in it.
  const ArchiveOutcome missing = ReadArchiveMembers(*archive, {"README.TXT", "NOPE.TXT"}, files);
  EXPECT_EQ(missing.fault, ArchiveFault::kMissing);
  EXPECT_EQ(missing.name, "NOPE.TXT");
  EXPECT_TRUE(files.empty());

  // Bytes that are no archive, an archive cut in half and an empty buffer are all reported as
  // damaged rather than missing.
  const std::vector<uint8_t> not_zip(500, 0x42);
  EXPECT_EQ(ReadArchiveMembers(not_zip, {"README.TXT"}, files).fault, ArchiveFault::kDamaged);
  auto cut = *archive;
  cut.resize(cut.size() / 2);
  EXPECT_EQ(ReadArchiveMembers(cut, {"README.TXT"}, files).fault, ArchiveFault::kDamaged);
  EXPECT_EQ(ReadArchiveMembers({}, {"README.TXT"}, files).fault, ArchiveFault::kDamaged);

  // The size argument pads the archive to exactly that many bytes; 100 is too small for the
  // samples and gives no archive.
  EXPECT_FALSE(sim::BuildZipArchive(sim::SampleDocuments(), 100).has_value());
  EXPECT_EQ(sim::BuildZipArchive(sim::SampleDocuments(), 4000)->size(), 4000u);
}

}  // namespace
}  // namespace kestron
