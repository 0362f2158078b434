/*
 * Runs `online`, `events` and `digital`. The words are validated first, then the session starts,
 * the device is identified and its description loaded. Except for `digital`, the device's
 * parameters are read because the formulas use them. The matching job is run, and each evaluator
 * is printed through the screen field that names it, or through a default field.
 */
#include "kestronctl/live_command.h"

#include <charconv>
#include <fstream>
#include <iomanip>
#include <iostream>

#include "device/device_type.h"
#include "device/field_text.h"
#include "events/evaluated_events.h"
#include "kestronctl/exit_codes.h"
#include "kestronctl/session.h"

namespace kestron::ctl {
namespace {

// The first field of the kind that names the evaluator, or a plain one.
TScreen_field FieldFor(const FixedTable<TScreen_field, 1000>& fields, const std::string& name) {
  // The first field naming the evaluator wins. Without one, a field of width 1 with 2 decimals is
  // used.
  for (const auto& f : fields) {
    if (f.variable == name) return f;
  }
  TScreen_field plain;
  plain.variable = name;
  plain.width = 1;
  plain.decimals = 2;
  return plain;
}

std::string Trimmed(std::string text) {
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  // Strips spaces at both ends; for example "  ab " gives "ab", and all spaces give "".
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

void PrintEvaluators(const FixedTable<TOnLine_kiertekelo, 1000>& evaluators,
                     const FixedTable<TScreen_field, 1000>& fields, const DeviceTypeModel& model,
                     bool events) {
  for (const auto& e : evaluators) {
    const TScreen_field field = FieldFor(fields, e.name);
    const std::string text = events ? EventFieldText(field, e, model, false, true)
                                    : OnlineFieldText(field, e, model, false);
    std::cout << "  " << std::left << std::setw(22) << e.name << Trimmed(text) << '\n';
  }
}

}  // namespace

int RunLiveCommand(const std::string& command, const std::vector<std::string>& words,
                   const LinkOptions& link, const std::string& devices) {
  const std::string verb = words.empty() ? "" : words[0];
  // online COUNT: poll the on-line values COUNT times, as the on-line window does.
  unsigned rounds = 1;
  // COUNT must be a whole positive number, so "0" and "5x" are refused. For "--once" the parse
  // fails without touching `rounds`, which stays 1.
  const bool counted = command == "online" && words.size() == 1 &&
                       std::from_chars(verb.data(), verb.data() + verb.size(), rounds).ptr ==
                           verb.data() + verb.size() &&
                       rounds >= 1;
  const bool words_ok = command == "online"
                            ? words.empty() || (words.size() == 1 && verb == "--once") || counted
                        : command == "digital"
                            ? words.size() == 1 && (verb == "all" || verb == "new" || verb == "one")
                            : words.size() == 1 && (verb == "all" || verb == "new");
  if (!words_ok) {
    std::cerr << "kestronctl: online [--once|COUNT] | events all|new | digital all|new|one\n";
    return kExitUsage;
  }
  Session session(link);
  auto& state = session.State();
  if (!session.Start()) return kExitPortNotOpen;
  std::string type;
  if (const int failed = session.IdentifyAndLoad(devices, type)) return failed;
  const bool all = verb == "all";
  // On-line and event formulas use parameter values (transformer ratios and
  // the like): without the device's own every primary value would be wrong.
  if (command != "digital" &&
      (!session.RunJob(job::kGetParameters) || state.param_state != ParamState::FromDevice)) {
    std::cerr << "kestronctl: the device's parameters, which its values are computed with, "
                 "could not be read\n";
    return session.FailureCode();
  }

  if (command == "online") {
    for (unsigned round = 0; round < rounds; ++round) {
      // The state is cleared before each round, so a freshness of 0 means the job brought no new
      // values.
      state.online = {};
      if (!session.RunJob(1) || state.online.freshness == 0) return session.FailureCode();
      if (round > 0) std::cout << '\n';
      PrintEvaluators(state.device.online_evaluators, state.device.online_fields, state.device,
                      false);
      std::cout.flush();
    }
    return 0;
  }
  if (command == "events") {
    auto& table = state.events.evaluated;
    // The count is cleared so that a job which fills nothing prints no events from an earlier run.
    table.count = 0;
    if (!session.RunJob(all ? 17 : 18)) return session.FailureCode();
    // Events are numbered from 1, and `table.current` selects which one `ShowEvaluatedEvent`
    // renders.
    for (uint16_t i = 1; i <= table.count; ++i) {
      table.current = i;
      const auto shown = ShowEvaluatedEvent(table, state.device, state.messages);
      if (shown.error_message) std::cerr << "kestronctl: " << *shown.error_message << '\n';
      if (shown.bad_bit_number) {
        std::cerr << "kestronctl: " << state.messages.Text(Msg::BitNumberNotInteger)
                  << *shown.bad_bit_number << '\n';
      }
      // Stops at the first event that cannot be shown, after the earlier ones have already been
      // printed.
      if (!shown.Ok()) return kExitFailed;
      std::cout << "event " << i << " of " << table.count << '\n';
      PrintEvaluators(state.device.event_evaluators, state.device.event_fields, state.device, true);
    }
    return 0;
  }
  // digital
  auto& table = state.events.digital;
  // Only `one` clears the count before its job. `all` and `new` use jobs 16 and 15.
  if (verb == "one") {
    // One by one: each event is fetched and acknowledged on its own.
    table.count = 0;
    if (!session.RunJob(23)) return session.FailureCode();
  } else if (!session.RunJob(all ? 16 : 15)) {
    return session.FailureCode();
  }
  // The lines are printed the same way whichever job filled the table.
  for (const auto& line : table.lines) std::cout << line << '\n';
  return 0;
}

}  // namespace kestron::ctl
