/*
 * Reads, prints and downloads device parameters for params get, show and set. RunParams opens a
 * session, identifies the device and loads its description. set reads a parameter file into the
 * session state, passes the device's password gate and downloads the file, counting it a success
 * only when the state then says the parameters came from the device. get and show first read the
 * parameters from the device; show prints each one with its type letter and value, and get writes
 * the parameter block to a file labelled with the info text, device type and local time.
 */
#include "kestronctl/params_command.h"

#include <ctime>
#include <fstream>
#include <iomanip>
#include <iostream>

#include "device/data_files.h"
#include "device/description_loader.h"
#include "device/device_type.h"
#include "device/field_text.h"
#include "kestronctl/exit_codes.h"
#include "kestronctl/session.h"
#include "link/password_gate.h"

namespace kestron::ctl {
namespace {

// The value as the first parameter field that shows it would show it.
std::string ValueText(const DeviceTypeModel& model, const TPara_valtozok& p) {
  // This default field, width 1 with 3 decimals for kR values, is used only when no parameter
  // field names the parameter; the first one that does replaces it.
  TScreen_field field;
  field.variable = p.name;
  field.width = 1;
  if (p.type == type_code::kR) field.decimals = 3;
  for (const auto& f : model.parameter_fields) {
    if (f.variable == p.name) {
      field = f;
      break;
    }
  }
  std::string text = ParameterFieldText(field, p, model);
  // Leading blanks are stripped; a text of only blanks comes back unchanged.
  const size_t first = text.find_first_not_of(' ');
  return first == std::string::npos ? text : text.substr(first);
}

void PrintParameters(const DeviceTypeModel& model) {
  for (const auto& p : model.parameters) {
    // Parameters of types kO and kT are skipped. Names are left-aligned in 22 columns, and
    // std::left stays set on std::cout afterwards.
    if (p.type == type_code::kO || p.type == type_code::kT) continue;
    std::cout << std::left << std::setw(22) << p.name << TypeLetterOf(p.type) << "  "
              << ValueText(model, p) << '\n';
  }
}

std::tm Now() {
  const std::time_t now = std::time(nullptr);
  std::tm parts{};
  localtime_r(&now, &parts);
  return parts;
}

}  // namespace

int RunParams(const LinkOptions& link, const ParamsOptions& params) {
  Session session(link);
  auto& state = session.State();
  // The password is handed to the UI before Start, so it can be given when the device asks for
  // one.
  if (link.password) session.Ui().password_answer = link.password;
  if (!session.Start()) return kExitPortNotOpen;
  std::string type;
  // A nonzero result is already an exit code and is returned as it is.
  if (const int failed = session.IdentifyAndLoad(params.devices, type)) return failed;

  if (params.verb == "set") {
    const ParameterFileSource source{type, false, state.block_lengths.parameters};
    const auto read = LoadParameterFile(params.file, source, state.device, state.parameter_block,
                                        state.messages);
    if (!read.Ok()) {
      std::cerr << "kestronctl: " << read.message << '\n';
      return kExitFile;
    }
    // The state is marked as holding file parameters before the download, so the check after the
    // download can tell whether the device confirmed it.
    state.param_state = ParamState::FromFile;
    // A protected device asks for its password before a download; a
    // password that could not be read shuts the gate.
    session.RunJob(26);
    if (!PassDevicePasswordGate(state, session.Ui())) return session.FailureCode();
    session.RunJob(job::kSetParameters);
    // Only a download the device confirmed is followed by the read-back.
    if (state.param_state != ParamState::FromDevice) return session.FailureCode();
    std::cout << "parameters of " << params.file << " set in device " << int{link.device}
              << " of station " << int{link.station} << '\n';
    return 0;
  }

  // Reading counts only when the job succeeds, the state says the parameters came from the device
  // and no close was requested.
  if (!session.RunJob(job::kGetParameters) || state.param_state != ParamState::FromDevice ||
      state.close_requested) {
    return session.FailureCode();
  }
  if (params.verb == "show") {
    PrintParameters(state.device);
    return 0;
  }
  // The file is checked after the read, so "params get" without -o still reads the whole device
  // before exiting with the usage code.
  if (params.file.empty()) {
    std::cerr << "kestronctl: params get needs -o FILE.PSV\n";
    return kExitUsage;
  }
  // The label stamps the file with the --info text, the device type and the PC's local time at the
  // moment of writing.
  const DataFileLabel label{params.info, type, Now()};
  const auto written =
      WriteParameterFile(params.file, label, state.parameter_block.View(), state.messages);
  if (!written.Ok()) {
    std::cerr << "kestronctl: " << written.message << '\n';
    return kExitFile;
  }
  std::cout << state.parameter_block.length << " parameter bytes of " << type << " written to "
            << params.file << '\n';
  return 0;
}

}  // namespace kestron::ctl
