#pragma once
// What the file menu commands do around the save and open dialogs: the
// questions asked first, writing the parameters or an event table to the
// chosen file, and reading a chosen file into the parameter block or an
// event table. Every failure reaches the user as a message box and leaves
// the program's data as it was.

#include <string>
#include <string_view>

#include "app/program_state.h"
#include "app/settings.h"
#include "app/user_interface.h"
#include "device/data_files.h"

namespace kestron {

// The folder a kind's files live in: "Param Directory" for parameters,
// "Event Directory" for both event kinds.
const std::string& DataFileDirectory(const Settings& settings, DataFileKind kind);

// The help topic of both dialogs: "use_4" parameters, "use_8" evaluated
// events, "use_9" digital events.
std::string_view DataFileHelpTopic(DataFileKind kind);

// The menu commands do nothing while no device type is loaded.
bool DataFileCommandsEnabled(const ProgramState& state);

// Before the save dialog: false (after an information box) when an event
// table holds nothing to write.
bool ReadyToSave(const ProgramState& state, UserInterface& ui, DataFileKind kind);

// Before the open dialog: modified parameters, and evaluated events that
// the events window shows, are lost by a load; the user is asked first.
bool ReadyToOpen(ProgramState& state, UserInterface& ui, DataFileKind kind);

// Writes the parameters (encoded first) or the event table to `path`. The
// description is OEM text; empty gives "< No info > " and the type name.
// Parameters saved count as "from file".
bool SaveDataFileTo(ProgramState& state, UserInterface& ui, DataFileKind kind,
                    const std::string& path, std::string_view description);

// Reads `path` into the parameter block and values or into the event table
// and asks the window concerned to redraw. A file of another device type, a
// damaged or truncated one, a record count beyond the file or the table, or
// a parameter block whose length does not fit the description is refused
// with its message and changes nothing.
bool LoadDataFileFrom(ProgramState& state, UserInterface& ui, DataFileKind kind,
                      const std::string& path);

}  // namespace kestron
