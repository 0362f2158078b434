// The protocol monitor window: opened and closed from the main menu, the
// live log and counters, saving them, the debugger against a simulated
// relay with a map file, and the device control page.

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTextBlock>
#include <QTemporaryDir>
#include <QtTest>

#include "app/ui/main_children.h"
#include "app/ui/main_window.h"
#include "app/ui/program.h"
#include "link/catalogue.h"
#include "monitor/ui/protocol_monitor_window.h"
#include "support/engine_fixture.h"

using kestron::MsgAnswer;
using kestron::testing::EngineFixture;
using kestron::testing::ScriptedUi;
using kestron::ui::ProtocolMonitorHooks;
using kestron::ui::Tprotow;

namespace {

// The simulated relay's link map, found beside the test devices folder.
const QString kMapFile = QStringLiteral(KESTRON_TEST_DEVICES "/../sim/relaysim.map");

// The window on the real engine and a simulated relay (station 1, device 2),
// with the main window's part played by the hooks.
struct Desk : EngineFixture {
  kestron::Settings settings;
  kestron::RegStore store;
  kestron::ui::RefreshHub hub;
  // The window's view of the desktop, built from the fixture's state and ui and the members above.
  // It is declared after them so they exist when it is made.
  kestron::ui::DesktopContext ctx{state, settings, store, ui, hub};
  std::vector<bool> cyclic;  // what the window asked of the cyclic timer
  std::unique_ptr<Tprotow> window;

  Desk() {
    // The relay at station 1, device 2, is selected on the link below, so jobs go to it.
    AddRelay(1, 2, "FEEDER", "T");
    state.link.station_code = 1;
    state.link.device_code = 2;
    // The catalogue's handlers are registered before Start brings up the engine.
    kestron::RegisterCatalogue(handlers);
    Start();
    ProtocolMonitorHooks hooks;
    // The hooks stand in for the main window: one hands over the engine, the other records each
    // cyclic-timer request.
    hooks.engine = [this] { return engine.get(); };
    hooks.cyclic_timer = [this](bool run) { cyclic.push_back(run); };
    window = std::make_unique<Tprotow>(ctx, hooks);
  }

  void LoadDevice() {
    // These are the two conditions the debugger page checks before it opens.
    state.device.loaded = true;
    state.identified.comp_level = 1;
  }
};

}  // namespace

class ProtocolMonitorTest : public QObject {
  Q_OBJECT

 private slots:
  void OpenedAndClosedByTheMenuItem() {
    QTemporaryDir dir;
    // The working folder moves to a temporary one, so the program's files land there.
    QDir::setCurrent(dir.path());
    ScriptedUi ui;
    kestron::ui::Program program(dir.filePath("settings.reg").toStdString(), KESTRON_TEST_DEVICES,
                                 &ui);
    kestron::ui::Tmainform main(program);
    QVERIFY(main.Start({}));
    QAction* item = main.Action("Prdbm");
    QAction* window_item = main.Action("protowm");
    // Prdbm toggles the monitor, and protowm, the window item, is usable only while the monitor is
    // open.
    QVERIFY(item->isEnabled() && item->isCheckable());
    QVERIFY(!window_item->isEnabled());
    program.State().log.counters.bytes_sent = 77;

    // Opening turns the log on and clears the counters, so 77 goes back to 0.
    item->trigger();
    Tprotow* monitor = main.Children().ProtocolMonitor();
    QVERIFY(monitor != nullptr);
    QVERIFY(item->isChecked());
    QVERIFY(window_item->isEnabled());
    QVERIFY(program.State().log.Enabled());
    QCOMPARE(program.State().log.counters.bytes_sent, 0u);
    QCOMPARE(monitor->windowTitle(), QStringLiteral("Protocol debug"));

    // A second trigger closes the monitor and turns the log off.
    item->trigger();
    QVERIFY(main.Children().ProtocolMonitor() == nullptr);
    QVERIFY(!item->isChecked());
    QVERIFY(!window_item->isEnabled());
    QVERIFY(!program.State().log.Enabled());

    // Closed by its own frame: the menu follows.
    item->trigger();
    main.Children().ProtocolMonitor()->parentWidget()->close();
    // The close arrives as an event, so the event queue is run before checking.
    QCoreApplication::processEvents();
    QVERIFY(main.Children().ProtocolMonitor() == nullptr);
    QVERIFY(!item->isChecked());
    QVERIFY(!program.State().log.Enabled());
  }

  void LiveLogCountersResetAndSaving() {
    Desk d;
    // 1234567 shows with comma separators in the first label.
    d.state.log.counters = {1234567, 4096, 3, 2};
    QVERIFY(d.RunJob(3));
    d.window->RefreshCounters();
    const QString memo = d.window->Memo()->toPlainText();
    QVERIFY(memo.contains(QStringLiteral("> Getting device time:   Station: #01  Device: #02")));
    QVERIFY(d.window->CounterLabel(0)->text().startsWith(QStringLiteral("1,234,5")));
    QCOMPARE(d.window->CounterLabel(2)->text(), QStringLiteral("3"));
    QCOMPARE(d.window->CounterLabel(3)->text(), QStringLiteral("2"));

    QTemporaryDir dir;
    QVERIFY(d.window->SaveLogTo(dir.filePath("log.txt")));
    QVERIFY(d.window->ExportCaptureTo(dir.filePath("capture.txt")));
    QFile capture(dir.filePath("capture.txt"));
    QVERIFY(capture.open(QIODevice::ReadOnly));
    QVERIFY(capture.readAll().contains("\nO "));
    // A path below a file cannot be written, so the save fails and says so in a message.
    QVERIFY(!d.window->SaveLogTo(dir.filePath("log.txt") + QStringLiteral("/below-a-file.txt")));
    QVERIFY(d.ui.Texts().back().starts_with("Unable to save the file "));

    // More than 1000 lines: the log starts again, and so does the window.
    for (int i = 0; i < 1200; ++i) d.state.log.Add("line " + std::to_string(i));
    d.window->RefreshCounters();
    // The memo is rebuilt from the log, so after the clear it holds as many lines as the log and
    // ends with the last line added.
    QCOMPARE(d.window->Memo()->blockCount(), int(d.state.log.Lines().size()));
    QCOMPARE(d.window->Memo()->document()->lastBlock().text(), QStringLiteral("line 1199"));

    // Reset empties the labels, the memo and the log itself.
    d.window->ResetCounters();
    QCOMPARE(d.window->CounterLabel(0)->text(), QStringLiteral("0"));
    QVERIFY(d.window->Memo()->toPlainText().isEmpty());
    QVERIFY(d.state.log.Lines().empty());
  }

  void DebuggerPageNeedsALoadedDeviceWithALevel() {
    Desk d;
    // Without a loaded device the page change is undone and the cyclic timer is not touched.
    d.window->Pages()->setCurrentIndex(Tprotow::kDebuggerPage);
    QCOMPARE(d.window->Pages()->currentIndex(), int(Tprotow::kProtocolPage));
    QVERIFY(d.cyclic.empty());
    d.LoadDevice();
    // A loaded device that is off line is refused as well.
    d.state.desktop.off_line = true;
    d.window->Pages()->setCurrentIndex(Tprotow::kDebuggerPage);
    QCOMPARE(d.window->Pages()->currentIndex(), int(Tprotow::kProtocolPage));
  }

  void DebuggerWatchesASymbolOfTheMapFile() {
    Desk d;
    d.LoadDevice();
    // Opening the page clears the pending job request and stops the cyclic timer; the count box
    // starts at 1.
    d.state.engine.job_request = 2;
    d.window->Pages()->setCurrentIndex(Tprotow::kDebuggerPage);
    QCOMPARE(d.window->Pages()->currentIndex(), int(Tprotow::kDebuggerPage));
    QCOMPARE(d.cyclic, std::vector<bool>{false});
    QCOMPARE(int(d.state.engine.job_request), 0);
    QCOMPARE(d.window->CountBox()->currentText(), QStringLiteral("1"));

    d.window->LoadMapFile(kMapFile);
    QListWidget* symbols = d.window->SymbolList();
    QCOMPARE(symbols->count(), 10);  // 01A2B3 and <code> are left out
    QCOMPARE(symbols->item(0)->text(), QStringLiteral("poll_count        unsigned int"));
    d.window->ChooseSymbol(3);  // uptime_s, unsigned long
    // An unsigned long at 0x8006 becomes two 16-bit words, as MapTypeWatch gives.
    QCOMPARE(d.window->AddressEdit()->text(), QStringLiteral("$8006"));
    QCOMPARE(d.window->CountBox()->currentText(), QStringLiteral("2"));
    QVERIFY(d.window->WordButton()->isChecked());
    // Back to poll_count, one word at $8000, for the query.
    d.window->ChooseSymbol(0);

    // Ticking the box starts the 800 ms debugger timer without a message and locks the address and
    // the map button.
    d.window->QueryCheck()->setChecked(true);
    QVERIFY(d.ui.messages.empty());
    QVERIFY(d.window->DebuggerTimer().isActive());
    QCOMPARE(d.window->DebuggerTimer().interval(), 800);
    QVERIFY(d.window->AddressEdit()->isHidden());
    QVERIFY(!d.window->MapButton()->isEnabled());
    // The clock is advanced by hand before each tick, and the relay's counter reads 1, then 2.
    d.clock.Advance(800000);
    d.window->DebuggerTick();
    QCOMPARE(d.window->ResultMemo()->toPlainText(), QStringLiteral("#0001   1       1"));
    d.clock.Advance(800000);
    d.window->DebuggerTick();
    QCOMPARE(d.window->ResultMemo()->toPlainText(), QStringLiteral("#0002   2       2"));
    // Clicking a symbol does nothing while querying.
    d.window->ChooseSymbol(3);
    QCOMPARE(d.window->AddressEdit()->text(), QStringLiteral("$8000"));

    // Leaving the page stops the query, clears the result and restarts the cyclic timer, which
    // frees the engine.
    d.window->Pages()->setCurrentIndex(Tprotow::kProtocolPage);
    QVERIFY(!d.window->DebuggerTimer().isActive());
    QVERIFY(!d.window->QueryCheck()->isChecked());
    QVERIFY(d.window->ResultMemo()->toPlainText().isEmpty());
    QCOMPARE(d.cyclic, (std::vector<bool>{false, true}));
    QVERIFY(d.RunJob(3));  // the engine works again
    // The set-up for one word at $8000 was logged in the memo.
    QVERIFY(d.window->Memo()->toPlainText().contains(QStringLiteral("> #00 #80 #01 #10 #6F")));
  }

  void DebuggerFailuresAndBadInput() {
    Desk d;
    d.LoadDevice();
    d.window->Pages()->setCurrentIndex(Tprotow::kDebuggerPage);
    // $1FFFF does not fit an address, so the box unticks itself and a message names the text.
    d.window->AddressEdit()->setText(QStringLiteral("$1FFFF"));
    d.window->QueryCheck()->setChecked(true);
    QVERIFY(!d.window->QueryCheck()->isChecked());
    QCOMPARE(d.ui.Texts().back(), std::string("'$1FFFF' is not a valid integer value."));

    d.window->AddressEdit()->setText(QStringLiteral("$8000"));
    d.window->QueryCheck()->setChecked(true);
    // The relay falls silent after one reading, so the second tick fails.
    d.bus.faults.debug_readings_before_silence = 1;
    d.clock.Advance(800000);
    d.window->DebuggerTick();
    d.clock.Advance(800000);
    d.window->DebuggerTick();
    QCOMPARE(d.ui.Texts().back(),
             std::string("A communication error occured while debugging (char). Debug process "
                         "terminated."));
    // The failure unticks the box, stops the timer and shows the address again.
    QVERIFY(!d.window->QueryCheck()->isChecked());
    QVERIFY(!d.window->DebuggerTimer().isActive());
    QVERIFY(!d.window->AddressEdit()->isHidden());
    QCOMPARE(d.cyclic, std::vector<bool>{false});  // stays stopped until the page is left

    QTemporaryDir dir;
    QFile plain(dir.filePath("plain.map"));
    QVERIFY(plain.open(QIODevice::WriteOnly));
    plain.write("no table here\n");
    plain.close();
    // A file without the marker gives a message with its bare name and leaves the list empty.
    d.window->LoadMapFile(plain.fileName());
    QCOMPARE(d.ui.Texts().back(), std::string("Symbol table not found in file plain.map"));
    QCOMPARE(d.window->SymbolList()->count(), 0);
  }

  void DeviceControlAsksFirst() {
    Desk d;
    // No refuses the first click, and Yes on the second click queues job 42.
    d.ui.answers = {MsgAnswer::No, MsgAnswer::Yes};
    d.window->RestartButton()->click();
    QCOMPARE(int(d.state.engine.pending_job), 0);
    d.window->RestartButton()->click();
    QCOMPARE(int(d.state.engine.pending_job), 42);
    // Both port boxes start ticked, and unticking the close box writes straight to the maintenance
    // state.
    QVERIFY(d.window->OpenPortCheck()->isChecked());
    QVERIFY(d.window->ClosePortCheck()->isChecked());
    d.window->ClosePortCheck()->setChecked(false);
    QVERIFY(!d.state.maintenance.close_port_after_upload);
  }
};

QTEST_MAIN(ProtocolMonitorTest)
#include "protocol_monitor_test.moc"
