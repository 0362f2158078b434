/*
 * Prints the equations of a device type, either from the device or from a parameter file. For a
 * file, it reads the header's type name, loads that description from the device library, loads the
 * file's parameter block and prints. For a device, it identifies the device, loads its description
 * and reads the parameters before printing. Exit code 4 covers every file or description problem.
 */
#include "kestronctl/equations_command.h"

#include <array>
#include <fstream>
#include <iostream>
#include <memory>

#include "device/data_file_header.h"
#include "device/data_files.h"
#include "kestronctl/params_command.h"
#include "kestronctl/session.h"
#include "logic/equation_text.h"

namespace kestron::ctl {
namespace {

int PrintEquations(const ProgramState& state) {
  if (!state.device.equations) {
    std::cerr << "kestronctl: this device type has no equations\n";
    return 4;
  }
  std::cout << ResourcesLine(state.device, state.messages) << '\n'
            << state.messages.Text(Msg::EquationLegend) << '\n';
  for (const std::string& line : EquationTexts(state.device)) std::cout << line << '\n';
  return 0;
}

// The device type a parameter file's header names; empty when the file has
// no header.
std::string FileTypeName(const std::string& path) {
  std::array<uint8_t, kDataFileHeaderSize> bytes{};
  std::ifstream in(path, std::ios::binary);
  // A file shorter than the header yields an empty name, which the caller reports as "not a
  // parameter file".
  if (!in.read(reinterpret_cast<char*>(bytes.data()), bytes.size())) return {};
  const auto header = ParseDataFileHeader(bytes);
  if (!header) return {};
  std::string name = header->type_name;
  while (!name.empty() && name.back() == ' ') name.pop_back();
  return name;
}

int ShowFromFile(const LinkOptions& link, const EquationsOptions& options) {
  const std::string type = FileTypeName(options.file);
  if (type.empty()) {
    std::cerr << "kestronctl: " << options.file << " is not a parameter file\n";
    return 4;
  }
  ConsoleUi ui(link.yes);
  auto state = std::make_unique<ProgramState>();
  if (!LoadLibraryDescription(*state, ui, options.devices, type)) return 4;
  const ParameterFileSource source{type, false, state->block_lengths.parameters};
  const auto read = LoadParameterFile(options.file, source, state->device, state->parameter_block,
                                      state->messages);
  if (!read.Ok()) {
    std::cerr << "kestronctl: " << read.message << '\n';
    return 4;
  }
  return PrintEquations(*state);
}

}  // namespace

int RunEquations(const LinkOptions& link, const EquationsOptions& options) {
  if (!options.file.empty()) return ShowFromFile(link, options);
  Session session(link);
  auto& state = session.State();
  if (!session.Start()) return 3;
  std::string type;
  if (const int failed = session.IdentifyAndLoad(options.devices, type)) return failed;
  // A type without equations goes straight to `PrintEquations`, which reports it and returns 4
  // without reading parameters.
  if (!state.device.equations) return PrintEquations(state);
  session.RunJob(job::kGetParameters);
  // A close request during the job also counts as failure.
  if (state.param_state != ParamState::FromDevice || state.close_requested) return 1;
  return PrintEquations(state);
}

}  // namespace kestron::ctl
