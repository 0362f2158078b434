#pragma once
// The file commands of the parameter, events and digital events menus: the
// question asked first, the save or open dialog, then the file written or
// read. They do nothing while no device type is loaded. After a load the
// window concerned is asked to redraw.

#include "device/data_files.h"

class QWidget;

namespace kestron::ui {

struct DesktopContext;

// "&Save" / "&Save event file": true when the file was written.
bool SaveDataFile(DesktopContext& context, DataFileKind kind, QWidget* parent);

// "&Open" / "&Open event file": true when the file was read.
bool OpenDataFile(DesktopContext& context, DataFileKind kind, QWidget* parent);

}  // namespace kestron::ui
