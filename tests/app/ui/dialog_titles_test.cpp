/*
 * Checks that each dialog in kDialogs shows its whole window title. Each Maker builds one dialog
 * for a Desk whose message catalogue is set to a given language. The first test opens every dialog
 * in languages 1 to 5 and compares its width with DialogTitleFit::TitleWidth. The DialogTitleFit
 * filter installed on the application in initTestCase does the fitting, so it must be in place
 * before any dialog is shown. A second test checks that a title set after showing still widens the
 * dialog and raises its minimum width.
 */
#include <QApplication>
#include <QDialog>
#include <QtTest>
#include <functional>
#include <memory>

#include "app/ui/dialog_title_fit.h"
#include "app/ui/folder_dialog.h"
#include "app/ui/oem_text.h"
#include "app/ui/password_prompt.h"
#include "device/ui/device_selection_dialog.h"
#include "device/ui/file_save_dialog.h"
#include "device/ui/number_edit_dialog.h"
#include "device/ui/station_codes_dialog.h"
#include "operation/ui/command_confirmation_dialog.h"
#include "operation/ui/time_dialog.h"
#include "support/test_desk.h"

using kestron::Msg;
using kestron::testing::TestDesk;
using kestron::ui::DialogTitleFit;

namespace {

struct Desk : TestDesk {
  // Replaces the desk's messages with the catalogue of the given language, so dialogs built from
  // the desk's state or context use that language.
  explicit Desk(unsigned language) { state->messages = kestron::MessageCatalogue(language); }
};

// Every dialog of the program, made for the desk's language.
struct Maker {
  const char* name;
  std::function<std::unique_ptr<QDialog>(Desk&)> make;
};

// Captures the mode by value, so the returned lambda stays valid after this call returns.
Maker FolderDialog(const char* name, kestron::FolderMode mode) {
  return {name,
          [mode](Desk& d) { return std::make_unique<kestron::ui::Ttreeselectw>(d.ctx, mode); }};
}

// No-op callbacks, empty hooks and a default cyclic selection let these dialogs be built without a
// connection.
const Maker kDialogs[] = {
    {"station codes",
     [](Desk& d) { return std::make_unique<kestron::ui::Tkodform>(d.ctx, [](QString) {}); }},
    {"device selection",
     [](Desk& d) {
       return std::make_unique<kestron::ui::Tdevselw>(d.ctx, kestron::ui::DeviceSelectionHooks{});
     }},
    {"protected value password",
     [](Desk& d) {
       const auto& m = d.state->messages;
       // The title text joins two catalogue texts with a space, so its length depends on the
       // language.
       return std::make_unique<kestron::ui::Tpasswf>(
           kestron::ui::FromUtf8(std::string(m.Text(Msg::ValuePasswordProtected)) + " " +
                                 std::string(m.Text(Msg::Password))),
           kestron::ui::FromUtf8(m.Text(Msg::Password)), QStringLiteral("0000"));
     }},
    {"number",
     [](Desk& d) {
       // This dialog and the confirmation dialog take only the language, not the desk's context.
       return std::make_unique<kestron::ui::TSzamchgdlg>(
           kestron::NumberDialogValues{0, 1000, 10, 50}, d.state->messages.Language());
     }},
    {"control confirmation",
     [](Desk& d) {
       return std::make_unique<kestron::ui::Tcommandw>(d.state->messages.Language());
     }},
    FolderDialog("device directory", kestron::FolderMode::DeviceDirectory),
    FolderDialog("documentation directory", kestron::FolderMode::Documentation),
    FolderDialog("parameter files directory", kestron::FolderMode::ParameterFiles),
    {"parameter file save",
     [](Desk& d) {
       return std::make_unique<kestron::ui::TfileSaveW>(d.ctx, kestron::DataFileKind::Parameters);
     }},
    {"time settings",
     [](Desk& d) {
       return std::make_unique<kestron::ui::Ttimew>(
           d.ctx, kestron::CyclicSelectionAccess{[] { return kestron::CyclicSelection{}; },
                                                 [](kestron::CyclicSelection) {}});
     }},
};

}  // namespace

class DialogTitlesTest : public QObject {
  Q_OBJECT

 private slots:
  // Installed once on the application, so it sees every dialog shown by the later test functions.
  void initTestCase() { qApp->installEventFilter(&fit_); }

  void EveryDialogShowsItsWholeTitleInEveryLanguage() {
    for (unsigned language = 1; language <= 5; ++language) {
      // A fresh Desk for each language keeps catalogues from mixing between rounds.
      Desk desk(language);
      for (const Maker& maker : kDialogs) {
        std::unique_ptr<QDialog> dialog = maker.make(desk);
        dialog->show();
        // Waits until the window is exposed, so its width includes any widening done when it was
        // shown.
        QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
        const QString what = QStringLiteral("%1, language %2: \"%3\"")
                                 .arg(maker.name)
                                 .arg(language)
                                 .arg(dialog->windowTitle());
        QVERIFY2(!dialog->windowTitle().isEmpty(), qPrintable(what));
        QVERIFY2(dialog->width() >= DialogTitleFit::TitleWidth(dialog->windowTitle()),
                 qPrintable(what));
        // Rejecting closes the dialog before the unique_ptr frees it at the end of the iteration.
        dialog->reject();
      }
    }
  }

  void ALongerTitleLaterWidensTheShownDialog() {
    QDialog dialog;
    dialog.setWindowTitle(QStringLiteral("Short"));
    // 120 pixels is narrower than the longer title set after showing.
    dialog.resize(120, 80);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    const QString longer(
        QStringLiteral("A much longer title than the dialog was made for at first"));
    dialog.setWindowTitle(longer);
    QVERIFY(dialog.width() >= DialogTitleFit::TitleWidth(longer));
    // The minimum width must grow as well, so a later resize cannot squeeze the title back.
    QVERIFY(dialog.minimumWidth() >= DialogTitleFit::TitleWidth(longer));
  }

 private:
  DialogTitleFit fit_;
};

QTEST_MAIN(DialogTitlesTest)
#include "dialog_titles_test.moc"
