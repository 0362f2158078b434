// The main window's event and file menu items.

#include <QAction>

#include "app/ui/folder_dialog.h"
#include "app/ui/main_children.h"
#include "app/ui/main_window.h"
#include "app/ui/program.h"
#include "device/ui/file_flows.h"
#include "events/event_actions.h"
#include "events/ui/digital_event_window.h"

namespace kestron::ui {

// Connects the Events menu and the file menu items to their actions. ConnectEventItems wires the
// evaluated and digital event requests and deletions. ConnectFileItems wires a save and an open
// item for each of three data kinds, and a folder dialog for each folder item. Both find items by
// object name, so they must run after the menus are built.
void Tmainform::ConnectEventItems() {
  // Shared by All events and New events: if the user declines losing the shown evaluated events
  // nothing happens; otherwise the event window closes before the request is placed, and
  // new_events tells which set is asked for.
  const auto evaluated = [this](bool new_events) {
    ProgramState& state = program_.State();
    if (!ConfirmEvaluatedEventsLoss(state, program_.Ui())) return;
    children_->CloseEvaluatedEvents();
    PlaceEvaluatedEventsRequest(state, program_.Ui(), new_events);
  };
  connect(Action(QStringLiteral("osszesm")), &QAction::triggered, this,
          [evaluated] { evaluated(false); });
  connect(Action(QStringLiteral("ujesm")), &QAction::triggered, this,
          [evaluated] { evaluated(true); });
  connect(Action(QStringLiteral("clearesm")), &QAction::triggered, this, [this] {
    // The status bar is refreshed after each delete request.
    RequestEventsDelete(program_.State(), program_.Ui(), EventKind::Evaluated);
    UpdateStatusBar();
  });
  connect(Action(QStringLiteral("dclearesem")), &QAction::triggered, this, [this] {
    RequestEventsDelete(program_.State(), program_.Ui(), EventKind::Digital);
    UpdateStatusBar();
  });
  connect(Action(QStringLiteral("dosszesesem")), &QAction::triggered, this,
          [this] { RequestDigitalEvents(program_.State(), program_.Ui(), false); });
  connect(Action(QStringLiteral("dujesem")), &QAction::triggered, this,
          [this] { RequestDigitalEvents(program_.State(), program_.Ui(), true); });
}

void Tmainform::ConnectFileItems() {
  struct FileItem {
    const char* name;
    DataFileKind kind;
    bool save;
  };
  // Each entry maps an item name to a data kind and a direction; for example esemOpenm opens an
  // evaluated-events file and digSavem saves digital events.
  const FileItem items[] = {
      {"parSavem", DataFileKind::Parameters, true},
      {"parOpenm", DataFileKind::Parameters, false},
      {"esemSavem", DataFileKind::EvaluatedEvents, true},
      {"esemOpenm", DataFileKind::EvaluatedEvents, false},
      {"digSavem", DataFileKind::DigitalEvents, true},
      {"digOpenm", DataFileKind::DigitalEvents, false},
  };
  for (const FileItem& item : items) {
    // items lives only during this call, so each lambda keeps its own copy of the entry rather
    // than a reference into the array.
    const FileItem copy = item;
    connect(Action(QString::fromLatin1(item.name)), &QAction::triggered, this, [this, copy] {
      if (copy.save) {
        SaveDataFile(program_.Context(), copy.kind, this);
      } else {
        OpenDataFile(program_.Context(), copy.kind, this);
      }
    });
  }
  struct FolderItem {
    const char* name;
    FolderMode mode;
  };
  // esemkonyvtm and dkonyvtarm both open the folder dialog in event-file mode.
  for (const FolderItem& item : {FolderItem{"pardirm", FolderMode::ParameterFiles},
                                 FolderItem{"esemkonyvtm", FolderMode::EventFiles},
                                 FolderItem{"dkonyvtarm", FolderMode::EventFiles}}) {
    const FolderMode mode = item.mode;
    connect(Action(QString::fromLatin1(item.name)), &QAction::triggered, this, [this, mode] {
      Ttreeselectw dialog(program_.Context(), mode, this);
      dialog.exec();
    });
  }
}

}  // namespace kestron::ui
