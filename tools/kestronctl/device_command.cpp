/*
 * Runs the device commands password, counters, rename, reset, time, swinfo and set-switch. Every
 * word and option is checked first, so bad input exits with `kExitUsage` before the port is
 * opened. The session is then started and the device identified before the command's job runs.
 * Commands that change the password or time first pass the device password gate, and clearing the
 * password or counters needs service mode. Later failures map to `session.FailureCode()`.
 */
#include "kestronctl/device_command.h"

#include <charconv>
#include <cstdio>
#include <iostream>

#include "app/settings.h"
#include "app/settings_file.h"
#include "kestronctl/exit_codes.h"
#include "kestronctl/session.h"
#include "link/device_memory.h"
#include "link/password_gate.h"
#include "operation/time_handling.h"

namespace kestron::ctl {
namespace {

int Usage(const std::string& problem) {
  std::cerr << "kestronctl: " << problem << "\n"
            << "  kestronctl password get|set DIGITS|clear\n"
            << "  kestronctl counters clear\n"
            << "  kestronctl rename NAME\n"
            << "  kestronctl reset\n"
            << "  kestronctl set-switch N\n"
            << "  kestronctl swinfo\n"
            << "  kestronctl time get | time set [--at \"YYYY-MM-DD hh:mm:ss\"] [--all]\n";
  return kExitUsage;
}

// The device password is read first; actions that change the device pass
// its gate, which stays shut when the password could not be read.
bool PassGate(Session& session) {
  // This is the same job `password get` uses to fill `maintenance.device_password`. Its result is
  // not checked here, because the gate decides from the state.
  session.RunJob(26);
  return PassDevicePasswordGate(session.State(), session.Ui());
}

// Clearing the password and the counters needs the service mode.
bool EnterServiceMode(Session& session, const LinkOptions& link) {
  auto& state = session.State();
  // An empty service password never enters service mode. Otherwise it is compared with the one in
  // the settings file at the default path.
  if (!link.service_password.empty()) {
    RegStore store = LoadStoreFile(DefaultSettingsPath());
    Settings settings;
    LoadSettings(store, SettingsEnvironment::FromSystem(DefaultDeviceLibrary()), settings);
    if (ServicePasswordMatches(link.service_password, settings.service_password)) {
      state.maintenance.service_mode = true;
      return true;
    }
  }
  session.Ui().Message(state.messages.Text(Msg::ServiceModeRequired), MsgKind::Error,
                       MsgButtons::Ok, std::nullopt);
  return false;
}

}  // namespace

int RunDeviceCommand(const std::string& command, const std::vector<std::string>& words,
                     const LinkOptions& link) {
  const std::string verb = words.empty() ? "" : words[0];
  // Check the words before anything goes on the line.
  std::optional<std::array<uint8_t, 2>> new_password;
  int set_number = 0;
  std::optional<std::tm> custom_time;
  if (command == "password") {
    if (verb == "set") {
      // `NewPasswordBytes` yields nullopt for a malformed password. The assignment inside the
      // condition stores the bytes for use after the session opens.
      if (words.size() != 2 || !(new_password = NewPasswordBytes(words[1]))) {
        return Usage("password set takes 1 to 4 digits, each 1 to 4");
      }
    } else if ((verb != "get" && verb != "clear") || words.size() != 1) {
      return Usage("password get, set DIGITS or clear");
    }
  } else if (command == "counters") {
    if (verb != "clear" || words.size() != 1) return Usage("counters clear");
  } else if (command == "rename") {
    if (words.size() != 1 || words[0].size() > 40) return Usage("rename takes one name of up to 40 characters");
  } else if (command == "reset") {
    if (!words.empty()) return Usage("reset takes no words");
  } else if (command == "time") {
    if (words.size() != 1 || (verb != "get" && verb != "set")) return Usage("time get or time set");
    if (!link.time_at.empty()) {
      int y = 0, mo = 0, d = 0, h = 0, mi = 0, se = 0;
      char tail = 0;
      // Anything after the seconds is read into `tail`, which makes the count 7 and is refused. A
      // nullopt from `CivilDateTime` is refused as well.
      if (std::sscanf(link.time_at.c_str(), "%d-%d-%d %d:%d:%d%c", &y, &mo, &d, &h, &mi, &se,
                      &tail) != 6 ||
          !(custom_time = CivilDateTime(y, mo, d, h, mi, se))) {
        return Usage("--at takes a real date and time as \"YYYY-MM-DD hh:mm:ss\"");
      }
    }
  } else if (command == "swinfo") {
    if (!words.empty()) return Usage("swinfo takes no words");
  } else if (command == "set-switch") {
    // `from_chars` must consume the whole word, so "3a" is refused, as is any number outside 1 to
    // 8.
    const char* end = verb.data() + verb.size();
    if (words.size() != 1 || std::from_chars(verb.data(), end, set_number).ptr != end ||
        set_number < 1 || set_number > 8) {
      return Usage("set-switch takes a set number 1 to 8");
    }
  }

  Session session(link);
  auto& state = session.State();
  // Hands --password to the console so the device's password prompt is answered.
  if (link.password) session.Ui().password_answer = link.password;
  if (!session.Start()) return kExitPortNotOpen;
  if (session.Identify().empty()) return session.FailureCode();
  // Every later failure is the device's, the line's or the port's.
  const auto code = [&session](bool ok) { return ok ? kExitDone : session.FailureCode(); };

  if (command == "password" && verb == "get") {
    if (!session.RunJob(26)) return session.FailureCode();
    const auto& password = state.maintenance.device_password;
    // A zero in either byte is reported as no password.
    std::cout << (password[0] == 0 || password[1] == 0
                      ? std::string("no device password")
                      : "device password: " + DevicePasswordText(password))
              << '\n';
    return kExitDone;
  }
  if (command == "password" && verb == "set") {
    if (!PassGate(session)) return session.FailureCode();
    state.maintenance.new_password = *new_password;
    return code(session.RunJob(27));
  }
  if (command == "password" || command == "counters") {
    if (!EnterServiceMode(session, link)) return kExitFailed;
    return code(session.RunJob(command == "password" ? 28 : 29));
  }
  if (command == "rename") {
    state.maintenance.new_name = words[0];
    if (!session.RunJob(21)) return session.FailureCode();
    // Job success alone is not enough. The name the device reports afterwards must start with the
    // requested name.
    return code(state.identified.name.rfind(words[0], 0) == 0);
  }
  if (command == "reset") return code(session.RunJob(33));
  if (command == "time" && verb == "get") {
    if (!session.RunJob(3)) return session.FailureCode();
    std::cout << state.time.device_time_text << '\n';
    return kExitDone;
  }
  if (command == "time") {
    if (!PassGate(session)) return session.FailureCode();
    // Without --at, `state.time.mode` is left as it is and only the job choice depends on --all.
    if (custom_time) {
      state.time.mode = TimeMode::CustomTime;
      state.time.custom = *custom_time;
    }
    return code(session.RunJob(link.time_all ? 35 : 4));
  }
  if (command == "swinfo") {
    if (!TakeOverPort(session.Engine())) return session.FailureCode();
    const auto block = ReadDeviceBlock(session.Engine(), 11, 0xFF80, 128);
    // The port is released before the read result is checked, so a failed read still gives the
    // port back.
    ReleasePort(session.Engine());
    if (!block) return session.FailureCode();
    std::cout << SoftwareInformationText(*block, state.messages);
    return kExitDone;
  }

  // set-switch
  const MsgAnswer sure = session.Ui().Message(
      state.messages.Text(Msg::SwitchParameterSetConfirm), MsgKind::Confirmation,
      MsgButtons::YesNo, std::nullopt);
  // Without --yes the console answers No, so set-switch stops here with `kExitFailed`.
  if (sure != MsgAnswer::Yes) return kExitFailed;
  state.session.parameter_sets.requested = set_number;
  if (!session.RunJob(38)) return session.FailureCode();
  // This job's result is not checked. The printed active set and the comparison with the requested
  // number decide the exit code.
  session.RunJob(37);
  std::cout << "active parameter set: " << state.session.parameter_sets.active << " of "
            << state.session.parameter_sets.count << '\n';
  return code(state.session.parameter_sets.active == set_number);
}

}  // namespace kestron::ctl
