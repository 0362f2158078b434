/*
 * Tries the date and time tools in kTools order and starts the first one that is found on the
 * search path and launches. It is started detached, so nothing waits for it.
 */
#include "operation/ui/system_clock_settings.h"

#include <QProcess>
#include <QStandardPaths>
#include <QStringList>

namespace kestron::ui {
namespace {

struct SettingsTool {
  const char* program;
  const char* argument;  // nullptr: none
};

// The date and time pages of the common desktops, the likeliest first.
constexpr SettingsTool kTools[] = {
    {"gnome-control-center", "datetime"}, {"kcmshell6", "kcm_clock"},
    {"kcmshell5", "kcm_clock"},           {"systemsettings", "kcm_clock"},
    {"cinnamon-settings", "calendar"},    {"unity-control-center", "datetime"},
    {"xfce4-datetime-settings", nullptr}, {"time-admin", nullptr},
};

}  // namespace

bool OpenSystemClockSettings() {
  for (const SettingsTool& tool : kTools) {
    const QString path = QStandardPaths::findExecutable(QString::fromLatin1(tool.program));
    // A tool that is not installed is skipped, and one that is found but fails to start lets the
    // next one be tried.
    if (path.isEmpty()) continue;
    QStringList arguments;
    if (tool.argument) arguments << QString::fromLatin1(tool.argument);
    if (QProcess::startDetached(path, arguments)) return true;
  }
  return false;
}

}  // namespace kestron::ui
