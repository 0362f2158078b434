/*
 * Qt tests of the evaluated-event window Tesemw and the digital-event window Tdigesemw, run on a
 * TestDesk with the sample KFP11 description loaded. The Desk helper builds event blocks byte by
 * byte and passes them through AcceptEvaluatedBlock or AcceptDigitalBlock as a device answer would
 * arrive. It sets the table fields the request path sets, then calls ui.Refresh so the registered
 * window redraws. The tests then click buttons, press keys or resize windows. They compare field
 * labels, button states, captions, list lines, scroll positions and the table state left behind.
 */
#include <QFontInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QToolButton>
#include <QtTest>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "app/settings_file.h"
#include "app/ui/desktop_context.h"
#include "app/ui/screen_font.h"
#include "app/ui/screen_page.h"
#include "device/description_loader.h"
#include "events/ui/digital_event_window.h"
#include "events/ui/event_window.h"
#include "support/scripted_ui.h"
#include "support/test_desk.h"

namespace {

using kestron::EventMove;
using kestron::EventSource;
using kestron::ProgramState;
using kestron::WindowId;
using kestron::ui::Tdigesemw;
using kestron::ui::Tesemw;
using Bytes = std::vector<uint8_t>;

// Writes a 16-bit word low byte first: 0x0102 becomes 02 01. Bits above 16 are lost in the uint8_t
// cast.
void PutWord(Bytes& out, size_t value) {
  out.push_back(static_cast<uint8_t>(value & 0xFF));
  out.push_back(static_cast<uint8_t>(value >> 8));
}

// An event block: length, count, pointer, the records, the pointer again.
Bytes EventBlock(size_t length, const std::vector<Bytes>& records) {
  // Header words are record length, record count and the pointer 0x0102; the same pointer word
  // closes the block after the records.
  Bytes block;
  PutWord(block, length);
  PutWord(block, records.size());
  PutWord(block, 0x0102);
  for (const Bytes& record : records) block.insert(block.end(), record.begin(), record.end());
  PutWord(block, 0x0102);
  return block;
}

// Language 2 gives the English texts the tests compare against; the Hungarian test passes 1.
struct Desk : kestron::testing::TestDesk {
  explicit Desk(unsigned language = 2) { state->messages = kestron::MessageCatalogue(language); }

  // The sample feeder relay: a 30-byte fault record, 44 named channels.
  bool LoadFeederRelay() {
    // Loads the plain, uncoded description; EventScreenLabelsAndHints switches coded afterwards to
    // compare hints.
    state->desktop.selected.coded = false;
    return kestron::LoadDescription(state->device, kestron::DefaultDeviceLibrary() + "/KFP11",
                                    false, state->messages)
        .Ok();
  }

  // Fault records numbered 1..count arrive as the answer to "all events"
  // puts them in the table and shows the first.
  void ReceiveFaultRecords(uint16_t count) {
    // Each record is 30 zero bytes with byte 0 set to k. Only the low byte is written, so counts
    // above 255 would repeat numbers.
    std::vector<Bytes> records;
    for (uint16_t k = 1; k <= count; ++k) {
      Bytes record(30, 0);
      record[0] = static_cast<uint8_t>(k);  // EvNo, low byte
      records.push_back(record);
    }
    auto& table = state->events.evaluated;
    QCOMPARE(kestron::AcceptEvaluatedBlock(table, EventBlock(30, records), false).status,
             kestron::EventBlockStatus::Accepted);
    // These fields and the first decode stand in for what the "all events" answer path leaves
    // behind, so the window shows event 1 of count after Refresh.
    table.source = EventSource::Device;
    table.current = 1;
    table.window_exists = true;
    QVERIFY(kestron::ShowEvaluatedEvent(table, state->device, state->messages).Ok());
    ui.Refresh(WindowId::EvaluatedEvents);
  }

  // Digital snapshots arrive as the answer to "all events" lists them.
  void ReceiveSnapshots(const std::vector<Bytes>& records) {
    auto& table = state->events.digital;
    QCOMPARE(kestron::AcceptDigitalBlock(table, EventBlock(16, records), false).status,
             kestron::EventBlockStatus::Accepted);
    table.window_exists = true;
    table.source = EventSource::Device;
    kestron::LimitDigitalLines(table, true);
    // The request line is stamped with the current time, so tests check only its end.
    table.lines.push_back(kestron::DigitalRequestLine(std::time(nullptr), false, state->messages));
    kestron::ListDigitalEvents(table, state->device, state->messages);
    table.graphic_enabled = true;
    ui.Refresh(WindowId::DigitalEvents);
  }

  // Matches by index: the i-th event field owns the i-th label. Returns nullptr when no field uses
  // the name, and callers dereference the result directly.
  QLabel* EventField(const Tesemw& window, const std::string& name) const {
    const auto& fields = state->device.event_fields;
    for (size_t i = 0; i < fields.Count(); ++i) {
      if (fields[i].variable == name) return window.FieldLabels().at(i);
    }
    return nullptr;
  }
};

// Four characters in the order First, Previous, Next, Last; "0011" means the first two are
// disabled, as at event 1.
QString Buttons(const Tesemw& window) {
  QString states;
  for (EventMove move : {EventMove::First, EventMove::Previous, EventMove::Next, EventMove::Last}) {
    states += window.NavigationButton(move)->isEnabled() ? QLatin1Char('1') : QLatin1Char('0');
  }
  return states;
}

// A digital snapshot: time 12.03.2024 13:04:05 with the milliseconds given,
// channel bytes 8-15.
Bytes Snapshot(uint16_t millis, std::initializer_list<uint8_t> channels) {
  // Channel bytes go at offsets 8 onward through at(), so more than eight of them throws instead
  // of writing past the record.
  Bytes record(16, 0);
  const uint8_t time[8] = {static_cast<uint8_t>(millis & 0xFF),
                           static_cast<uint8_t>(millis >> 8),
                           0x05,
                           0x04,
                           0x13,
                           0x24,
                           0x12,
                           0x03};
  for (size_t i = 0; i < 8; ++i) record[i] = time[i];
  size_t at = 8;
  for (uint8_t byte : channels) record.at(at++) = byte;
  return record;
}

// Left-justifies to the given width with spaces, matching the column padding of the list lines.
QString Padded(const char* text, int width) {
  return QString::fromLatin1(text).leftJustified(width, QLatin1Char(' '));
}

// Collects the digital list's item texts in row order.
QStringList ListLines(const Tdigesemw& window) {
  QStringList lines;
  for (int i = 0; i < window.List()->count(); ++i) lines << window.List()->item(i)->text();
  return lines;
}

}  // namespace

class EventWindowsTest : public QObject {
  Q_OBJECT

 private slots:
  // The number field shows the event number right-aligned in five characters ("    1"); the arrow
  // keys act on the page like Next and Previous.
  void PagesThroughThreeEvents() {
    Desk desk;
    QVERIFY(desk.LoadFeederRelay());
    Tesemw window(desk.ctx);
    window.Build();
    desk.ReceiveFaultRecords(3);

    struct Step {
      const char* what;
      std::function<void()> act;
      const char* number;
      const char* buttons;
      const char* caption;
    };
    const Step steps[] = {
        {"arrived", [] {}, "    1", "0011", "Evaulated events [from device] . - 1 of 3"},
        {"next button", [&] { window.NavigationButton(EventMove::Next)->click(); }, "    2", "1111",
         "Evaulated events [from device] . - 2 of 3"},
        {"right arrow", [&] { QTest::keyClick(window.Page(), Qt::Key_Right); }, "    3", "1100",
         "Evaulated events [from device] . - 3 of 3"},
        {"right arrow at the end", [&] { QTest::keyClick(window.Page(), Qt::Key_Right); }, "    3",
         "1100", "Evaulated events [from device] . - 3 of 3"},
        {"left arrow", [&] { QTest::keyClick(window.Page(), Qt::Key_Left); }, "    2", "1111",
         "Evaulated events [from device] . - 2 of 3"},
        {"first button", [&] { window.NavigationButton(EventMove::First)->click(); }, "    1",
         "0011", "Evaulated events [from device] . - 1 of 3"},
        {"last button", [&] { window.NavigationButton(EventMove::Last)->click(); }, "    3", "1100",
         "Evaulated events [from device] . - 3 of 3"},
        {"previous button", [&] { window.NavigationButton(EventMove::Previous)->click(); }, "    2",
         "1111", "Evaulated events [from device] . - 2 of 3"},
    };
    // Each step acts, then checks the field, the button pattern and the caption; the repeated
    // Right at the end must change none of them.
    for (const Step& step : steps) {
      step.act();
      QVERIFY2(desk.EventField(window, "ENo")->text() == QLatin1String(step.number), step.what);
      QVERIFY2(Buttons(window) == QLatin1String(step.buttons), step.what);
      QVERIFY2(window.windowTitle() == QLatin1String(step.caption), step.what);
    }
    QCOMPARE(window.NavigationButton(EventMove::First)->toolTip(), QStringLiteral("First event"));
  }

  // One event disables all four buttons, and Right leaves current at 1.
  void SingleEventDisablesNavigation() {
    Desk desk;
    QVERIFY(desk.LoadFeederRelay());
    Tesemw window(desk.ctx);
    window.Build();
    desk.ReceiveFaultRecords(1);
    QCOMPARE(Buttons(window), QStringLiteral("0000"));
    QTest::keyClick(window.Page(), Qt::Key_Right);
    QCOMPARE(desk.state->events.evaluated.current, uint16_t{1});
    QCOMPARE(window.windowTitle(), QStringLiteral("Evaulated events [from device] . - 1 of 1"));
  }

  // Off-line without events the caption shows the demo picture and the field shows 0, though the
  // evaluator holds 7. Once the source is a file with one event, a Redraw shows the stored 7.
  void OffLineWithoutEventsShowsTheDemoPicture() {
    Desk desk;
    QVERIFY(desk.LoadFeederRelay());
    desk.state->desktop.off_line = true;
    // FindEventEvaluator returns an int index; the cast assumes the name was found.
    const int number = desk.state->device.FindEventEvaluator("ENo");
    desk.state->device.event_evaluators[static_cast<size_t>(number)].value = 7;

    Tesemw window(desk.ctx);
    window.Build();
    QCOMPARE(window.windowTitle(), QStringLiteral("Evaulated events [demo picture]"));
    QCOMPARE(Buttons(window), QStringLiteral("0000"));
    QCOMPARE(desk.EventField(window, "ENo")->text(), QStringLiteral("    0"));

    // Events from a file are shown off-line as they are.
    desk.state->events.evaluated.source = EventSource::File;
    desk.state->events.evaluated.count = 1;
    window.Redraw();
    QCOMPARE(window.windowTitle(), QStringLiteral("Evaulated events [from file] . - 1 of 1"));
    QCOMPARE(desk.EventField(window, "ENo")->text(), QStringLiteral("    7"));
  }

  // Label count must equal the event-screen static texts plus one label per event field. EFType is
  // drawn red, and its formula tooltip appears only for uncoded descriptions.
  void EventScreenLabelsAndHints() {
    for (const bool coded : {false, true}) {
      Desk desk;
      QVERIFY(desk.LoadFeederRelay());
      desk.state->desktop.selected.coded = coded;
      Tesemw window(desk.ctx);
      window.Build();
      const auto& model = desk.state->device;
      size_t texts = 0;
      for (const auto& text : model.static_texts) texts += text.kind == kestron::kEventScreen;
      QCOMPARE(static_cast<size_t>(window.Page()->widget()->findChildren<QLabel*>().size()),
               texts + model.event_fields.Count());
      QLabel* fault_type = desk.EventField(window, "EFType");
      QVERIFY(fault_type);
      QCOMPARE(fault_type->palette().color(QPalette::WindowText), QColor(Qt::red));
      QCOMPARE(
          fault_type->toolTip(),
          coded ? QString() : QStringLiteral("EFType = EvStL1&EvStL2|EvStL2&EvStL3|EvStL1&EvStL3"));
    }
  }

  // on_fatal must be installed before Build, which is where the third field's unknown variable is
  // reported.
  void EventFieldWithoutEvaluatorStopsTheProgram() {
    Desk desk;
    QVERIFY(desk.LoadFeederRelay());
    desk.state->device.event_fields[2].variable = "Missing";
    std::vector<std::string> stops;
    Tesemw window(desk.ctx);
    window.on_fatal = [&stops](std::string text) { stops.push_back(std::move(text)); };
    window.Build();
    QCOMPARE(stops, std::vector<std::string>{"The name of variable can not be found: Missing"});
  }

  // With a 120-pixel-high window, PageDown moves 80. From maximum-150 it moves to maximum-70, the
  // next press clamps at the maximum, and PageUp then steps back 80.
  void EventPageDownStopsAtTheEnd() {
    Desk desk;
    QVERIFY(desk.LoadFeederRelay());
    Tesemw window(desk.ctx);
    window.Build();
    window.resize(660, 120);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QScrollBar* bar = window.Page()->verticalScrollBar();
    QVERIFY(bar->maximum() > 160);
    QTest::keyClick(window.Page(), Qt::Key_PageDown);
    QCOMPARE(bar->value(), 80);
    bar->setValue(bar->maximum() - 150);
    QTest::keyClick(window.Page(), Qt::Key_PageDown);
    QCOMPARE(bar->value(), bar->maximum() - 70);
    QTest::keyClick(window.Page(), Qt::Key_PageDown);
    QCOMPARE(bar->value(), bar->maximum());
    QTest::keyClick(window.Page(), Qt::Key_PageUp);
    QCOMPARE(bar->value(), bar->maximum() - 80);
  }

  // Three snapshots give six lines: the request line, input 1 turning ON at .007, the restart
  // notice at .045 followed by two lines with an unknown time, and a closing " " line. The list is
  // left on that last row.
  void DigitalListShowsEveryChange() {
    Desk desk;
    QVERIFY(desk.LoadFeederRelay());
    Tdigesemw window(desk.ctx);
    QCOMPARE(window.windowTitle(), QStringLiteral("Digital events"));
    desk.ReceiveSnapshots(
        {Snapshot(0, {}), Snapshot(7, {0x01}), Snapshot(45, {0x02, 0, 0, 0, 0, 0, 0, 0x80})});
    QCOMPARE(window.windowTitle(), QStringLiteral("Digital events [from device]"));
    // "?" plus 25 spaces has the same 26-character width as the date-time column "12.03.2024
    // 13:04:05.007  " (10+2+12+2).
    const QString restarted = QStringLiteral("?") + QString(25, QLatin1Char(' '));
    const QStringList lines = ListLines(window);
    QCOMPARE(lines.size(), 6);
    QVERIFY(lines[0].endsWith(QStringLiteral("      All events have been requested.")));
    QCOMPARE(lines[1],
             QStringLiteral("12.03.2024  13:04:05.007  ") + Padded("Binary input 1", 45) + "ON");
    QCOMPARE(lines[2], QStringLiteral("12.03.2024  13:04:05.045  Device was restarted."));
    QCOMPARE(lines[3], restarted + Padded("Binary input 1", 45) + "off");
    QCOMPARE(lines[4], restarted + Padded("Binary input 2", 45) + "ON");
    QCOMPARE(lines[5], QStringLiteral(" "));
    QCOMPARE(window.List()->currentRow(), 5);
    QCOMPARE(window.List()->font().family(), kestron::ui::ScreenFont().family());
  }

  // Uses the real screen font, which must be fixed-pitch, so the measured widths match what the
  // list lays out.
  void DigitalLinesShowWholeWithAHorizontalScrollBar() {
    // The program's own screen font, as the desktop program loads it.
    QVERIFY(kestron::ui::LoadScreenFont(QStringLiteral(KESTRON_TEST_FONT)));
    Desk desk;
    QVERIFY(desk.LoadFeederRelay());
    Tdigesemw window(desk.ctx);
    window.resize(Tdigesemw::kWindowWidth, 300);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    desk.ReceiveSnapshots({Snapshot(0, {}), Snapshot(7, {0x01}), Snapshot(9, {0x00})});
    QListWidget* list = window.List();
    QVERIFY(QFontInfo(list->font()).fixedPitch());
    // "time  name padded to 45  ON" is longer than the list is wide.
    const QFontMetrics metrics(list->font());
    int longest = 0;
    for (int row = 0; row < list->count(); ++row) {
      const QString text = list->item(row)->text();
      const int width = metrics.horizontalAdvance(text);
      longest = std::max(longest, width);
      // Each item is wide enough for its whole text: nothing is cut to "...".
      QVERIFY2(list->visualItemRect(list->item(row)).width() >= width, qPrintable(text));
    }
    // The longest line is wider than the viewport, so the list needs a horizontal scroll bar;
    // QTRY_VERIFY polls until it becomes visible or times out.
    QVERIFY(longest > list->viewport()->width());
    QScrollBar* bar = list->horizontalScrollBar();
    QTRY_VERIFY(bar->isVisible());
    bar->setValue(bar->maximum());
    // At the bar's end the state text of the longest line is in view.
    QListWidgetItem* line = list->item(1);
    QVERIFY(line->text().endsWith(QStringLiteral("ON")));
    const QRect shown = list->visualItemRect(line);
    QVERIFY(shown.left() + metrics.horizontalAdvance(line->text()) <= list->viewport()->width());
  }

  // The Hungarian catalogue also switches the date to year-first order, as the expected line
  // shows.
  void DigitalLinesMixDescriptionAndCatalogueTexts() {
    // Hungarian: the request line is a catalogue text (UTF-8), the channel
    // name a description text (code page 852, 0x82 = "é").
    Desk desk(1);
    QVERIFY(desk.LoadFeederRelay());
    desk.state->device.channels[0].name = "Kimenet \x82";
    Tdigesemw window(desk.ctx);
    desk.ReceiveSnapshots({Snapshot(0, {}), Snapshot(7, {0x01})});
    const QStringList lines = ListLines(window);
    QCOMPARE(lines.size(), 3);
    QVERIFY(lines[0].endsWith(QStringLiteral("Az összes esemény lekérdezése megtörtént.")));
    QVERIFY(lines[1].startsWith(QStringLiteral("2024.03.12  13:04:05.007  Kimenet é ")));
  }

  void ChannelNamesAndClearWindow() {
    Desk desk;
    QVERIFY(desk.LoadFeederRelay());
    Tdigesemw window(desk.ctx);
    window.ListChannelNames();
    QCOMPARE(window.windowTitle(), QStringLiteral("Digital events"));
    QStringList lines = ListLines(window);
    QCOMPARE(lines[0], QStringLiteral("The names of the chanels:"));
    QCOMPARE(lines[1], Padded("Binary input 1", 30) + "off/ON");
    QCOMPARE(lines.back(), QString());
    QVERIFY(!lines.join(QLatin1Char('\n')).contains(QStringLiteral("???")));

    // Listed after events the names keep the source.
    desk.ReceiveSnapshots({Snapshot(0, {}), Snapshot(7, {0x01})});
    // After events, the names are appended below the existing lines (index above 1) and the
    // caption keeps "[from device]".
    window.ListChannelNames();
    QCOMPARE(window.windowTitle(), QStringLiteral("Digital events [from device]"));
    lines = ListLines(window);
    QVERIFY(lines.contains(QStringLiteral("The names of the chanels:")));
    QVERIFY(lines.indexOf(QStringLiteral("The names of the chanels:")) > 1);

    // ClearWindow empties the list, resets the caption, and also clears the table's count and
    // source.
    window.ClearWindow();
    QCOMPARE(window.List()->count(), 0);
    QCOMPARE(window.windowTitle(), QStringLiteral("Digital events"));
    QCOMPARE(desk.state->events.digital.count, uint16_t{0});
    QCOMPARE(desk.state->events.digital.source, EventSource::None);
  }

  // With the link closed a click places nothing. Open, it places job 15 and sets busy with no
  // message. Off-line, Redraw disables the button, and even a direct RequestNewEvents places
  // nothing.
  void NewEventsButtonRequestsTheJob() {
    Desk desk;
    QVERIFY(desk.LoadFeederRelay());
    Tdigesemw window(desk.ctx);
    QCOMPARE(window.NewEventsButton()->text(), QStringLiteral("New events"));

    window.NewEventsButton()->click();  // link closed: nothing happens
    QCOMPARE(desk.state->engine.job_request, uint8_t{0});
    desk.state->engine.port_open = true;
    window.NewEventsButton()->click();
    QCOMPARE(desk.state->engine.job_request, uint8_t{15});
    QVERIFY(desk.ui.busy);
    QVERIFY(desk.ui.messages.empty());

    desk.state->engine.job_request = 0;
    desk.state->desktop.off_line = true;
    window.Redraw();
    QVERIFY(!window.NewEventsButton()->isEnabled());
    window.RequestNewEvents();
    QCOMPARE(desk.state->engine.job_request, uint8_t{0});
  }

  // The button stays disabled with the "not available" hint until on_graphic is set and the window
  // redraws; ClearWindow disables it again.
  void GraphicButtonNeedsAViewAndRecords() {
    Desk desk;
    QVERIFY(desk.LoadFeederRelay());
    Tdigesemw window(desk.ctx);
    QCOMPARE(window.GraphicButton()->text(), QStringLiteral("Graphical evaluator"));
    desk.ReceiveSnapshots({Snapshot(0, {}), Snapshot(7, {0x01})});
    // No graphic view yet: disabled, and the hint says why.
    QVERIFY(!window.GraphicButton()->isEnabled());
    QCOMPARE(window.GraphicButton()->toolTip(),
             QStringLiteral("This function currently not available!"));

    int opened = 0;
    window.on_graphic = [&opened] { ++opened; };
    window.Redraw();
    QVERIFY(window.GraphicButton()->isEnabled());
    window.GraphicButton()->click();
    QCOMPARE(opened, 1);
    window.ClearWindow();
    QVERIFY(!window.GraphicButton()->isEnabled());
  }

  // Inside an MDI area the frame keeps the fixed kWindowWidth while its height follows the resize.
  void DigitalWindowKeepsItsWidthAndClosesOnEscape() {
    Desk desk;
    QVERIFY(desk.LoadFeederRelay());
    QMdiArea area;
    area.resize(900, 700);
    auto* window = new Tdigesemw(desk.ctx);
    QMdiSubWindow* frame = area.addSubWindow(window);
    frame->setAttribute(Qt::WA_DeleteOnClose);
    area.show();
    frame->show();
    QVERIFY(QTest::qWaitForWindowExposed(&area));
    desk.ReceiveSnapshots({Snapshot(0, {}), Snapshot(7, {0x01})});
    QCOMPARE(frame->width(), Tdigesemw::kWindowWidth);
    QCOMPARE(window->List()->width(), Tdigesemw::kListWidth);
    frame->resize(800, 400);
    QCOMPARE(frame->width(), Tdigesemw::kWindowWidth);
    QCOMPARE(frame->height(), 400);

    // WA_DeleteOnClose deletes the frame when Escape closes it, so the QPointer becomes null.
    QPointer<QMdiSubWindow> watched(frame);
    QTest::keyClick(window->List(), Qt::Key_Escape);
    QTRY_VERIFY(watched.isNull());
    // The list went with the window; the records stay for the next one.
    QVERIFY(!desk.state->events.digital.window_exists);
    QVERIFY(desk.state->events.digital.lines.empty());
    QCOMPARE(desk.state->events.digital.count, uint16_t{2});
    // Refreshing after the close must not reach the deleted window.
    desk.ui.Refresh(WindowId::DigitalEvents);  // nobody registered any more
  }
};

// QTEST_MAIN creates the application object and runs every private slot as a test.
QTEST_MAIN(EventWindowsTest)
#include "event_windows_test.moc"
