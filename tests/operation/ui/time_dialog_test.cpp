/*
 * Tests the set-time dialog (Ttimew) with a fixed wall clock, a chosen message language and a
 * cyclic request selection kept in the Desk. The dialog's controls are found by object name,
 * filled through Type and clicked through Press. Each test then checks the resulting time mode,
 * custom date, messages and dialog visibility. Opening the dialog must force a particular cyclic
 * selection, and any way of closing it must restore the previous one. The clock labels follow the
 * wall clock and the device time text when the status bar is refreshed.
 */
#include "operation/ui/time_dialog.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QtTest>
#include <cstdlib>
#include <ctime>
#include <memory>

#include "app/ui/desktop_context.h"
#include "operation/time_handling.h"
#include "support/scripted_ui.h"
#include "support/test_desk.h"

namespace {

using kestron::CyclicSelection;
using kestron::ui::Ttimew;

// 2001-02-03 04:05:06.3 and 2060-07-08 09:10:11 (UTC; the tests run in UTC).
constexpr int64_t k2001 = 981173106LL * 1000000 + 300000;
// Wall-clock values are seconds times 1 000 000, so the extra 300000 in k2001 is the .3 second.
constexpr int64_t k2060 = 2856503411LL * 1000000;

struct Desk : kestron::testing::TestDesk {
  // The cyclic request items of the main window.
  CyclicSelection menu{false, true, true};
  // Declared after menu, so the dialog is destroyed first while menu still exists for the access
  // lambdas.
  std::unique_ptr<Ttimew> dialog;

  // The defaults, language 2 and the 2001 clock, are what most tests use. The wall clock is pinned
  // so the preset boxes and clock labels are predictable.
  explicit Desk(unsigned language = 2, int64_t now = k2001) {
    state->messages = kestron::MessageCatalogue(language);
    state->time.wall_clock = [now] { return now; };
    dialog = std::make_unique<Ttimew>(
        ctx, kestron::CyclicSelectionAccess{[this] { return menu; },
                                            [this](CyclicSelection s) { menu = s; }});
    // By default the launcher reports that no clock settings program was found.
    dialog->SetClockSettingsLauncher([] { return false; });
  }

  template <typename T>
  T* Child(const char* name) const {
    // Returns nullptr when no child of that type has the name, so a renamed control shows up as a
    // crash in the caller.
    return dialog->findChild<T*>(QString::fromLatin1(name));
  }
  QSpinBox* Box(const char* name) const { return Child<QSpinBox>(name); }
  void Press(const char* button) const { Child<QPushButton>(button)->click(); }

  // The six boxes take year, month, day, hour, minute and second in that order.
  void Type(int year, int month, int day, int hour, int minute, int second) const {
    Box("spev")->setValue(year);
    Box("spho")->setValue(month);
    Box("spnap")->setValue(day);
    Box("spora")->setValue(hour);
    Box("spperc")->setValue(minute);
    Box("spsec")->setValue(second);
  }
};

// Compares the three request flags field by field.
bool SameSelection(const CyclicSelection& a, const CyclicSelection& b) {
  return a.device_time == b.device_time && a.online == b.online && a.param_set == b.param_set;
}

}  // namespace

class TimeWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    // Setting TZ and calling tzset makes local time equal UTC, so the UTC constants and
    // LocalTimeAt agree with what the dialog shows.
    qputenv("TZ", "UTC");
    tzset();
  }

  void YourTimeGoesIntoTheTimeFrame() {
    Desk desk;
    desk.dialog->show();
    desk.Type(2001, 2, 3, 4, 5, 6);
    desk.Press("BitBtn4");
    // BitBtn4 accepts and hides the dialog when the typed date is valid.
    QCOMPARE(desk.dialog->result(), int{QDialog::Accepted});
    QVERIFY(!desk.dialog->isVisible());
    QVERIFY(desk.state->time.mode == kestron::TimeMode::CustomTime);
    // The typed time plus the 2 s lead; 2001-02-03 is a Saturday (6).
    const kestron::TimeFrame frame =
        kestron::BuildTimeFrame(kestron::TimeToSend(desk.state->time, desk.ui, desk.state->log));
    QCOMPARE(frame,
             (kestron::TimeFrame{0x07, 0x00, 0x08, 0x05, 0x04, 0x06, 0x03, 0x02, 0x01, 0xDC}));
    QVERIFY(desk.ui.messages.empty());
  }

  void DatesThatDoNotExistAreRefused() {
    struct Case {
      int year, month, day;
      bool exists;
    };
    // 2004 is a leap year, so 29 February exists there but not in 2001; 31 April never exists.
    const Case cases[] = {
        {2001, 2, 31, false}, {2001, 2, 29, false}, {2001, 4, 31, false},
        {2004, 2, 29, true},  {2001, 12, 31, true},
    };
    for (const Case& c : cases) {
      Desk desk;
      desk.dialog->show();
      desk.Type(c.year, c.month, c.day, 10, 20, 30);
      desk.Press("BitBtn4");
      const QByteArray date = QByteArray::number(c.year) + "-" + QByteArray::number(c.month) + "-" +
                              QByteArray::number(c.day);
      if (c.exists) {
        QVERIFY2(desk.ui.messages.empty(), date);
        QVERIFY2(desk.state->time.mode == kestron::TimeMode::CustomTime, date);
        QCOMPARE(desk.state->time.custom.tm_mday, c.day);
        continue;
      }
      // A refused date gives exactly one error message and leaves the dialog open and not
      // accepted. The mode stays PcTime.
      QCOMPARE(desk.ui.Texts(),
               std::vector<std::string>{"Entered date is not valid. Please check the settings."});
      QVERIFY(desk.ui.messages[0].kind == kestron::MsgKind::Error);
      QVERIFY2(desk.dialog->isVisible(), date);
      QVERIFY2(desk.dialog->result() != QDialog::Accepted, date);
      QVERIFY2(desk.state->time.mode == kestron::TimeMode::PcTime, date);
    }
  }

  void DateBoxesFollowTheLanguage() {
    struct Case {
      unsigned language;
      const char* order[3];  // left to right
    };
    // Language 1 puts year, month and day left to right; languages 2 to 5 put day, month and year.
    const Case cases[] = {
        {1, {"spev", "spho", "spnap"}}, {2, {"spnap", "spho", "spev"}},
        {3, {"spnap", "spho", "spev"}}, {4, {"spnap", "spho", "spev"}},
        {5, {"spnap", "spho", "spev"}},
    };
    for (const Case& c : cases) {
      Desk desk(c.language);
      desk.dialog->show();
      // Positions are compared after show so the layout has placed the boxes.
      QVERIFY(desk.Box(c.order[0])->x() < desk.Box(c.order[1])->x());
      QVERIFY(desk.Box(c.order[1])->x() < desk.Box(c.order[2])->x());
    }
  }

  void CyclicQueriesAreForcedWhileOpenAndRestoredAfter() {
    struct Case {
      const char* button;
      bool all_devices;
    };
    // BitBtn2 is paired with an unchecked box and the other two buttons with a checked one, so
    // AllDevices is checked as both false and true.
    const Case cases[] = {{"BitBtn2", false}, {"BitBtn1", true}, {"BitBtn4", true}};
    for (const Case& c : cases) {
      Desk desk;
      const CyclicSelection before = desk.menu;
      desk.dialog->show();
      // While the dialog is open the selection is forced to these flags, whatever the menu held
      // before.
      QVERIFY(SameSelection(desk.menu, {true, false, true}));
      desk.Child<QCheckBox>("CheckBox1")->setChecked(c.all_devices);
      desk.Press(c.button);
      QVERIFY2(!desk.dialog->isVisible(), c.button);
      QVERIFY2(SameSelection(desk.menu, before), c.button);
      QCOMPARE(desk.dialog->AllDevices(), c.all_devices);
      // The next opening starts with one device again.
      desk.dialog->show();
      // Reopening resets the all-devices box, and rejecting restores the selection as well.
      QVERIFY(!desk.dialog->AllDevices());
      desk.dialog->reject();
      QVERIFY(SameSelection(desk.menu, before));
    }
  }

  void ToPcTimeChoosesTheComputerClock() {
    Desk desk;
    desk.state->time.mode = kestron::TimeMode::CustomTime;
    desk.dialog->show();
    // BitBtn1 chooses the computer clock, so even 31 February in the boxes causes no message.
    desk.Type(2001, 2, 31, 0, 0, 0);  // not looked at
    desk.Press("BitBtn1");
    QCOMPARE(desk.dialog->result(), int{QDialog::Accepted});
    QVERIFY(desk.state->time.mode == kestron::TimeMode::PcTime);
    QVERIFY(desk.ui.messages.empty());
  }

  void TheClocksAndThePresetFollowTheComputer() {
    struct Case {
      unsigned language;
      int64_t now;
      const char* pc_time;
      int year;  // 1990: kept, the clock's year is not offered
    };
    const Case cases[] = {
        {2, k2001, "03.02.2001  04:05:06", 2001},
        {1, k2001, "2001.02.03  04:05:06", 2001},
        {2, k2060, "08.07.2060  09:10:11", 1990},
    };
    for (const Case& c : cases) {
      Desk desk(c.language, c.now);
      // Before any device time has been read the device clock label shows question marks.
      QCOMPARE(desk.Child<QLabel>("devtimeL")->text(), QStringLiteral("???????????????"));
      // Year and seconds are set before show to see which boxes show() overwrites.
      desk.Box("spev")->setValue(1990);
      desk.Box("spsec")->setValue(42);
      desk.dialog->show();
      const std::tm now = kestron::LocalTimeAt(c.now);
      // In 2060 the year box keeps 1990 because the clock's year is not offered, while month, day,
      // hour and minute still follow the clock.
      QCOMPARE(desk.Box("spev")->value(), c.year);
      QCOMPARE(desk.Box("spho")->value(), now.tm_mon + 1);
      QCOMPARE(desk.Box("spnap")->value(), now.tm_mday);
      QCOMPARE(desk.Box("spora")->value(), now.tm_hour);
      QCOMPARE(desk.Box("spperc")->value(), now.tm_min);
      QCOMPARE(desk.Box("spsec")->value(), 42);  // seconds are not preset
      desk.dialog->RefreshClocks();
      // The PC clock text follows the language: day first for language 2, year first for language
      // 1.
      QCOMPARE(desk.Child<QLabel>("pcTimeL")->text(), QString::fromLatin1(c.pc_time));

      desk.state->time.device_time_text = "31.12.2031  23:59:58";
      // The device clock label updates on a status-bar refresh through the hub.
      desk.hub.Refresh(kestron::WindowId::StatusBar);
      QCOMPARE(desk.Child<QLabel>("devtimeL")->text(), QStringLiteral("31.12.2031  23:59:58"));
      // A closed and destroyed dialog is no longer redrawn.
      desk.dialog.reset();
      // The test passes if this refresh returns without touching the destroyed dialog.
      desk.hub.Refresh(kestron::WindowId::StatusBar);
    }
  }

  void SetPcTimeWithoutASettingsProgram() {
    for (const bool found : {false, true}) {
      Desk desk;
      desk.dialog->SetClockSettingsLauncher([found] { return found; });
      desk.dialog->show();
      desk.Press("BitBtn5");
      // Whether or not a settings program is found, BitBtn5 leaves the dialog open; only the
      // message differs.
      QVERIFY(desk.dialog->isVisible());
      QCOMPARE(desk.ui.Texts(),
               found ? std::vector<std::string>{}
                     : std::vector<std::string>{"No date and time settings program was found."});
    }
  }
};

QTEST_MAIN(TimeWindowTest)
#include "time_dialog_test.moc"
