/*
 * Parses and runs the recorder subcommand. TakeRecorderOption fills RecorderOptions from the
 * shared argument list. RunRecorder checks the words, opens a Session and identifies the device,
 * then hands the session's state, engine and console UI to a RecorderSession. That recorder
 * session lists the device's recordings, deletes them or downloads one into the chosen output,
 * reporting download progress through a ConsolePanel. The list is fetched with Check before any
 * delete or download, since both act on its entries.
 */
#include "kestronctl/recorder_command.h"

#include <unistd.h>

#include <charconv>
#include <cstdio>
#include <iostream>

#include "kestronctl/session.h"

namespace kestron::ctl {
namespace {

// Prints the problem and the usage lines to standard error and returns 2, the exit code for bad
// words, so callers can return its result directly.
int Usage(const std::string& problem) {
  std::cerr << "kestronctl: " << problem << "\n"
            << "  kestronctl recorder list\n"
            << "  kestronctl recorder get N -o FILE.zav | --text FILE.txt |\n"
            << "                             --comtrade BASE [--rev 1999|2013] [--binary] [--cff]\n"
            << "  kestronctl recorder delete [--yes] [--password N]\n";
  return 2;
}

// A progress bar on standard error while it is a terminal.
class ConsolePanel : public RecorderPanel {
 public:
  // The bar is drawn only when standard error is a terminal, so redirected runs get no
  // carriage-return output.
  ConsolePanel() : bar_(::isatty(STDERR_FILENO) == 1) {}
  // Ends the bar's line on destruction so later messages on standard error start on a fresh line.
  ~ConsolePanel() override { EndDownload(); }
  void SetProgressMaximum(int value) override { maximum_ = value; }
  void SetProgressPosition(int value) override {
    // Nothing is drawn before a positive maximum is set, which also keeps the divisions below from
    // dividing by zero.
    if (!bar_ || maximum_ <= 0) return;
    const int width = 40;
    // Example: value 30 of maximum 120 fills 30*40/120 = 10 of the 40 cells and prints 25%; min
    // caps the fill at 40 if the value overshoots.
    const int filled = std::min(width, value * width / maximum_);
    // The leading \r returns to the start of the line, so each call redraws the bar in place.
    std::fprintf(stderr, "\r[%s%s] %3d%%", std::string(static_cast<size_t>(filled), '#').c_str(),
                 std::string(static_cast<size_t>(width - filled), ' ').c_str(),
                 value * 100 / maximum_);
    drawn_ = true;
  }
  void EndDownload() override {
    // Emits the newline only if a bar was drawn, and resetting drawn_ makes a second call, such as
    // the destructor's, add nothing.
    if (drawn_) std::fputc('\n', stderr);
    drawn_ = false;
  }

 private:
  bool bar_;
  bool drawn_ = false;
  int maximum_ = 0;
};

// The list line for a terminal: the acknowledged mark as a check sign.
std::string Printable(const std::string& line) {
  std::string out;
  // Each byte equal to the mark becomes the multi-byte check sign; every other byte is copied
  // unchanged.
  for (char c : line) out += c == '\xFB' ? std::string("\u221A") : std::string(1, c);
  return out;
}

}  // namespace

// Returns true whenever args[i] is a recorder option, even when problem was set, so the caller
// stops trying other meanings and checks problem instead.
bool TakeRecorderOption(const std::vector<std::string>& args, size_t& i, RecorderOptions& o,
                        std::string& problem) {
  const std::string& arg = args[i];
  // Takes the next argument as the option's value and advances i past it; at the end of args it
  // sets problem and leaves i where it is.
  auto value = [&](std::string& out) {
    if (i + 1 >= args.size()) {
      problem = arg + " needs a value";
      return false;
    }
    out = args[++i];
    return true;
  };
  if (arg == "-o" || arg == "--text" || arg == "--comtrade") {
    // Only one output may be chosen; a second -o, --text or --comtrade is reported rather than
    // replacing the first.
    if (o.output_given) {
      problem = "give one of -o, --text and --comtrade";
      return true;
    }
    if (!value(o.output.path)) return true;
    o.output.kind = arg == "-o"       ? OutputKind::Zav
                    : arg == "--text" ? OutputKind::Text
                                      : OutputKind::Comtrade;
    o.output_given = true;
    return true;
  }
  if (arg == "--rev") {
    std::string text;
    if (!value(text)) return true;
    // An unknown revision sets problem, and any text but 2013 leaves the revision at 1999.
    if (text != "1999" && text != "2013") problem = "--rev takes 1999 or 2013";
    o.output.comtrade.revision = text == "2013" ? 2013 : 1999;
    return true;
  }
  if (arg == "--binary") {
    o.output.comtrade.binary = true;
    return true;
  }
  if (arg == "--cff") {
    o.output.comtrade.single_file = true;
    return true;
  }
  return false;
}

int RunRecorder(const std::vector<std::string>& words, const RecorderOptions& recorder,
                const LinkOptions& link) {
  // No words gives an empty verb, which falls through to the usage message below.
  const std::string verb = words.empty() ? "" : words[0];
  size_t number = 0;
  if (verb == "get") {
    if (words.size() != 2) return Usage("recorder get takes the recording's number from the list");
    const auto& w = words[1];
    // The whole word must convert to a nonzero number: "3" passes, while "3x", "-1" and "0" are
    // refused, because the list numbers entries from 1.
    auto [ptr, ec] = std::from_chars(w.data(), w.data() + w.size(), number);
    if (ec != std::errc() || ptr != w.data() + w.size() || number == 0) {
      return Usage("not a recording number: " + w);
    }
    if (!recorder.output_given) return Usage("recorder get needs -o, --text or --comtrade");
    // The single-file COMTRADE form is accepted only with the 2013 revision.
    if (recorder.output.comtrade.single_file && recorder.output.comtrade.revision != 2013) {
      return Usage("--cff needs --rev 2013");
    }
  } else if ((verb != "list" && verb != "delete") || words.size() != 1) {
    return Usage("recorder list, get N or delete");
  }

  Session session(link);
  // A given password is handed to the console UI so the device's password question is answered
  // without asking.
  if (link.password) session.Ui().password_answer = link.password;
  if (!session.Start()) return 3;
  if (session.Identify().empty()) {
    std::cerr << "kestronctl: the device did not answer\n";
    return 1;
  }
  // For delete, this job must succeed before the list is fetched; otherwise the exit code is 1 and
  // nothing is deleted.
  if (verb == "delete" && !session.RunJob(26)) return 1;  // the device password

  ConsolePanel panel;
  RecorderSession recorder_session(session.State(), session.Engine(), session.Ui(), panel);
  // Any outcome other than Listed, such as a device with no recorder, gives exit code 1.
  if (recorder_session.Check() != CheckOutcome::Listed) return 1;
  const auto& entries = recorder_session.Entries();
  if (verb == "list") {
    for (size_t k = 0; k < entries.size(); ++k) {
      // Entries are printed numbered from 1, the same numbers that get N expects.
      std::cout << k + 1 << '\t' << Printable(entries[k].line) << '\n';
    }
    return 0;
  }
  if (verb == "delete") {
    const int errors = session.Ui().ErrorCount();
    const size_t before = entries.size();
    recorder_session.DeleteAll();
    // Delete succeeds only if DeleteAll showed no new error and the entries are empty afterwards,
    // or there were none to begin with.
    return session.Ui().ErrorCount() == errors && (before == 0 || entries.empty()) ? 0 : 1;
  }
  // number is at least 1 here, so once this check passes, number - 1 is a valid zero-based index.
  if (number > entries.size()) {
    std::cerr << "kestronctl: the device lists " << entries.size() << " recordings\n";
    return 1;
  }
  if (recorder_session.Download(number - 1, recorder.output) != DownloadOutcome::Saved) return 1;
  // Prints each saved file's path on standard output, one per line.
  for (const auto& file : recorder_session.SavedFiles()) std::cout << file << '\n';
  return 0;
}

}  // namespace kestron::ctl
