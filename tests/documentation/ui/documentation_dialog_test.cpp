// The documentation dialog on the real engine and a simulated relay: the
// list, the check boxes that enable the download, the progress bar, and the
// engine it gives back when it closes.

#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include "documentation/ui/documentation_dialog.h"
#include "link/catalogue.h"
#include "sim/document_archive.h"
#include "support/engine_fixture.h"

using kestron::testing::EngineFixture;
using kestron::ui::DocumentationHooks;
using kestron::ui::Tdokuw;

namespace {

// An engine fixture with relay FEEDER at station 1, device 2, with the link pointed at it and the
// catalogue handlers registered; ctx gathers what the dialog needs.
struct Desk : EngineFixture {
  kestron::Settings settings;
  kestron::RegStore store;
  kestron::ui::RefreshHub hub;
  kestron::ui::DesktopContext ctx{state, settings, store, ui, hub};
  int closed = 0;

  Desk() {
    AddRelay(1, 2, "FEEDER", "T");
    state.link.station_code = 1;
    state.link.device_code = 2;
    kestron::RegisterCatalogue(handlers);
  }

  // open_engine starts the fixture's engine and hands its address to the dialog. close_engine
  // counts the calls in closed and drops the engine, so a test can see the dialog gives the engine
  // back exactly once.
  DocumentationHooks Hooks() {
    DocumentationHooks hooks;
    hooks.open_engine = [this] { return &Start(); };
    hooks.close_engine = [this] {
      ++closed;
      engine.reset();
    };
    return hooks;
  }
};

}  // namespace

class DocumentationDialogTest : public QObject {
  Q_OBJECT

 private slots:
  // The download button follows the check boxes: off with none checked, on after checking
  // WIRING.TXT, and off again after unchecking it.
  void ListsChecksAndDownloads() {
    Desk d;
    Tdokuw dialog(d.ctx, d.Hooks());
    QVERIFY(dialog.Connect());
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Documentation"));
    QListWidget* list = dialog.List();
    QCOMPARE(list->count(), 3);
    QVERIFY(list->item(0)->text().startsWith(QStringLiteral("README.TXT              Read me first")));
    QVERIFY(!dialog.DownloadButton()->isEnabled());
    list->item(1)->setCheckState(Qt::Checked);
    QVERIFY(dialog.DownloadButton()->isEnabled());
    list->item(1)->setCheckState(Qt::Unchecked);
    QVERIFY(!dialog.DownloadButton()->isEnabled());
    list->item(1)->setCheckState(Qt::Checked);

    QTemporaryDir folder;
    // Only WIRING.TXT is checked; the progress bar ends with its value and maximum both at the
    // archive length.
    QVERIFY(dialog.DownloadTo(folder.path()));
    QCOMPARE(d.ui.Texts().back(), std::string("File(s) download successfully finished."));
    QFile wiring(folder.filePath("WIRING.TXT"));
    QVERIFY(wiring.open(QIODevice::ReadOnly));
    QCOMPARE(wiring.readAll().toStdString(), kestron::sim::SampleDocuments()[1].content);
    QCOMPARE(dialog.Progress()->value(), int(dialog.Listing().archive_length));
    QCOMPARE(dialog.Progress()->maximum(), int(dialog.Listing().archive_length));

    // Closing the dialog gives the engine back once and leaves no communication state or pending
    // job behind.
    dialog.reject();
    QCOMPARE(d.closed, 1);
    QCOMPARE(int(d.state.engine.comm_state), 0);
    QCOMPARE(int(d.state.engine.pending_job), 0);
  }

  void PortThatDoesNotOpen() {
    Desk d;
    DocumentationHooks hooks = d.Hooks();
    // An engine that cannot be opened makes Connect fail.
    hooks.open_engine = [] { return nullptr; };
    Tdokuw dialog(d.ctx, hooks);
    QVERIFY(!dialog.Connect());
  }

  // With no documentation the list stays empty, one warning is shown and the button stays off.
  void DeviceWithoutFiles() {
    Desk d;
    kestron::sim::SimDocumentation none;
    none.present = false;
    kestron::sim::InstallDocumentation(*d.bus.Device(1, 2), none);
    Tdokuw dialog(d.ctx, d.Hooks());
    QVERIFY(dialog.Connect());
    QCOMPARE(dialog.List()->count(), 0);
    QCOMPARE(d.ui.Texts(), std::vector<std::string>{"There are no files in the device."});
    QVERIFY(!dialog.DownloadButton()->isEnabled());
  }
};

QTEST_MAIN(DocumentationDialogTest)
#include "documentation_dialog_test.moc"
