/*
 * Handles `comm-params get` and `comm-params set`. It checks the words, opens a session,
 * identifies the device and runs the read job. The read is accepted only if it advanced
 * `comm_text_updates` and raised no error message. The read text is decoded into a
 * `CommParamsView`, which is printed for `get`. For `set`, each FIELD=VALUE is applied to the
 * view, the view is written back over a copy of the read bytes, and the send job is run.
 */
#include "kestronctl/comm_params_command.h"

#include <algorithm>
#include <charconv>
#include <iostream>

#include "kestronctl/session.h"
#include "link/comm_params_text.h"

namespace kestron::ctl {
namespace {

constexpr uint8_t kGetJob = 39;
constexpr uint8_t kSendJob = 40;

int Usage(const std::string& problem) {
  std::cerr << "kestronctl: " << problem << "\n"
            << "  kestronctl comm-params get\n"
            << "  kestronctl comm-params set FIELD=VALUE...\n"
            << "    baud=150..38400 station=N device=N loop=0|1 connector=front|rear\n"
            << "    rtu-baud=1200..38400 link=N rtu-loop=0|1 protocol=101|103\n";
  return 2;
}

// Parses the whole text as an unsigned decimal. Empty text, a sign, trailing characters or a value
// above `max` all fail; for example "12x" stops at 'x', so `ptr` is not at the end.
bool Number(std::string_view text, uint32_t max, uint32_t& value) {
  const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc() && ptr == text.data() + text.size() && value <= max;
}

template <size_t N>
bool Listed(uint32_t value, const std::array<uint32_t, N>& list) {
  return std::find(list.begin(), list.end(), value) != list.end();
}

// Applies one FIELD=VALUE; false when either is not known.
bool Apply(const std::string& word, CommParamsView& view) {
  const size_t eq = word.find('=');
  if (eq == std::string::npos) return false;
  const std::string field = word.substr(0, eq);
  const std::string value = word.substr(eq + 1);
  uint32_t n = 0;
  // The value is parsed once against the full 32-bit range, and each field then applies its own
  // limit. `flag` admits only 0 or 1, so "loop=2" is a number but not a flag and falls through to
  // false.
  const bool number = Number(value, 0xFFFFFFFF, n);
  const bool flag = number && n <= 1;
  // Baud rates must be members of the listed tables, not merely inside a range.
  if (field == "baud" && number && Listed(n, kKestronaBauds)) {
    view.kestrona_baud = n;
  } else if (field == "rtu-baud" && number && Listed(n, kRtuBauds)) {
    view.rtu_baud = n;
  } else if ((field == "station" || field == "device" || field == "link") && number && n <= 255) {
    (field == "station" ? view.station : field == "device" ? view.device : view.link_address) =
        static_cast<uint8_t>(n);
  } else if (field == "loop" && flag) {
    view.optical_loop = n == 1;
  } else if (field == "rtu-loop" && flag) {
    view.rtu_optical_loop = n == 1;
  } else if (field == "connector" && (value == "front" || value == "rear")) {
    view.front_connector = value == "front";
  } else if (field == "protocol" && (value == "101" || value == "103")) {
    view.iec103 = value == "103";
  } else {
    return false;
  }
  return true;
}

void Print(const CommParamsView& v, size_t length) {
  std::cout << "baud: " << v.kestrona_baud << '\n'
            << "station: " << int{v.station} << '\n'
            << "device: " << int{v.device} << '\n'
            << "connector: " << (v.front_connector ? "front RS-232" : "rear optical") << '\n'
            << "loop: " << (v.optical_loop ? 1 : 0) << '\n'
            << "rtu-baud: " << v.rtu_baud << '\n'
            << "link: " << int{v.link_address} << '\n'
            << "rtu-loop: " << (v.rtu_optical_loop ? 1 : 0) << '\n'
            << "protocol: IEC 870-5-" << (v.iec103 ? "103" : "101") << '\n'
            << "length: " << length << '\n';
}

}  // namespace

int RunCommParams(const std::vector<std::string>& words, const LinkOptions& options) {
  if (words.empty() || (words[0] != "get" && words[0] != "set")) {
    return Usage("comm-params needs get or set");
  }
  const bool set = words[0] == "set";
  if (set && words.size() < 2) return Usage("comm-params set needs FIELD=VALUE");
  if (!set && words.size() > 1) return Usage("comm-params get takes no values");

  Session session(options);
  if (!session.Start()) return 3;
  if (session.Identify().empty()) return 1;
  auto& state = session.State();
  auto& m = state.maintenance;
  // The text is always read first: a send needs the bytes the device gave.
  const uint32_t updates = m.comm_text_updates;
  const int errors = session.Ui().ErrorCount();
  session.RunJob(kGetJob);
  // The read counts as failed when the update counter did not move or when an error message was
  // shown during the job.
  if (m.comm_text_updates == updates || session.Ui().ErrorCount() != errors) return 1;
  CommParamsView view = ShowCommParams(m.comm_text);
  if (!set) {
    Print(view, m.comm_text.size());
    return 0;
  }
  for (size_t i = 1; i < words.size(); ++i) {
    // A bad word stops the command before anything is sent, and the fields already applied are
    // dropped with the view.
    if (!Apply(words[i], view)) return Usage("not a field or value: " + words[i]);
  }
  m.comm_text_to_send = m.comm_text;
  // `CollectCommParams` writes the edited view into the copied device bytes, which the send job
  // then transmits.
  CollectCommParams(view, m.comm_text_to_send);
  session.RunJob(kSendJob);
  // `errors` was taken before the read, and the read added none, so any new error message here
  // came from the send.
  if (session.Ui().ErrorCount() != errors) return 1;
  Print(view, m.comm_text_to_send.size());
  return 0;
}

}  // namespace kestron::ctl
