#pragma once
// For the windows' end-to-end tests: relaysim on a pseudo-terminal in a
// temporary folder (made the current folder) and a settings file mapping
// COM1 to it.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace kestron::testing {

// A relay line on a pseudo-terminal and a settings file mapping COM1 to it.
struct RelayLine {
  QTemporaryDir dir;
  QProcess relay;
  QString settings_path;

  bool Start(const QStringList& relay_args) {
    QDir::setCurrent(dir.path());
    const QString line = dir.filePath("line");
    relay.start(KESTRON_TEST_RELAYSIM, relay_args + QStringList{"--link", line, "--quiet"});
    if (!relay.waitForStarted()) return false;
    for (int i = 0; i < 100 && !QFile::exists(line); ++i) QTest::qWait(50);
    settings_path = dir.filePath("settings.reg");
    QFile settings(settings_path);
    if (!settings.open(QIODevice::WriteOnly)) return false;
    settings.write(QStringLiteral("[HKEY_LOCAL_MACHINE\\HARDWARE\\DEVICEMAP\\SERIALCOMM]\n"
                                  "\"%1\"=\"COM1\"\n\n"
                                  "[HKEY_CURRENT_USER\\software\\Kestron for Windows 32 bit]\n"
                                  "\"ComPort\"=dword:00000001\n"
                                  "\"Off-line mode\"=dword:00000000\n"
                                  "\"Station code\"=dword:00000001\n"
                                  "\"Device Directory\"=\"%2\"\n")
                       .arg(line, KESTRON_TEST_DEVICES)
                       .toUtf8());
    qputenv("KESTRON_FONT", KESTRON_TEST_FONT);
    return QFile::exists(line);
  }
  ~RelayLine() {
    relay.terminate();
    relay.waitForFinished();
  }
};

}  // namespace kestron::testing
