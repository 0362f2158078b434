/*
 * Tests the parameter window Tparw and the number dialog TSzamchgdlg. A Rig loads a device
 * description from in-memory screen and block texts, then a window built on its context draws
 * fixed texts and value fields. The tests check layout, captions, cursor movement and scrolling,
 * and field edits. Those edits go through the replaceable number_dialog hook or the scripted text
 * prompts. They also check redraw requests sent through the hub and the on_fatal callback. The
 * number dialog is tested directly, for its limits, slider, rounding timer and OK handling, and
 * through RunNumberDialog.
 */
#include "device/ui/parameter_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSlider>
#include <QTimer>
#include <QtTest>
#include <memory>
#include <string>
#include <vector>

#include "app/ui/desktop_context.h"
#include "app/ui/screen_page.h"
#include "device/description_loader.h"
#include "device/ui/number_edit_dialog.h"
#include "support/scripted_ui.h"
#include "support/test_desk.h"

namespace {

using kestron::NumberDialogValues;
using kestron::ParamState;
using kestron::ui::Tparw;
using kestron::ui::TSzamchgdlg;

// Ends every line, the last included, with CR LF.
std::string Lines(std::initializer_list<std::string> lines) {
  std::string out;
  for (const auto& l : lines) out += l + "\r\n";
  return out;
}

// One parameter screen with a field of every kind the window edits, a field
// tagged "0000", and a second screen far below the first.
std::string Screens(const std::string& extra_row = {},
                    const std::string& definition = "#S1 Name 5") {
  // The tag's column gives the field position. Each definition gives a tag, a parameter name and a
  // field width, e.g. Mode is 4 wide and so shows "   0".
  std::string text = Lines({"Settings", " Mode . . : #M1", " Level  . : #L1     Flag : #F1",
                            " Name . . : #S1", " Hidden . : #0000"});
  // The extra row goes after the screen rows and before the definitions; it is used for a tag that
  // has no definition.
  if (!extra_row.empty()) text += Lines({extra_row});
  text +=
      Lines({"*", "#M1 Mode 4", "#L1 Level 5", "#F1 Flag 3", definition, "#0000 Hidden 2", "*"});
  // Nineteen blank rows put "Far" below the first screenful, so reaching it needs scrolling.
  for (int row = 1; row < 20; ++row) text += Lines({""});
  text += Lines({" Far . . : #FAR", "*", "#FAR Far 3", "%", "%", "%"});
  return text;
}

// One block per parameter: name, type letter, then limits and step where the type takes them. The
// order gives the indices in kMode to kFar, and Mode's 0..1000 step 10 reappears in the
// number-dialog values.
const std::string kBlocks = Lines({"Mode",   "W",   "0",  "1000",  "10", "*",  //
                                   "Level",  "W",   "0",  "65535", "1",  "*",  //
                                   "Flag",   "N",   "10", "11",    "*",        //
                                   "@Name",  "S",   "5",  "*",                 //
                                   "Hidden", "B",   "0",  "9",     "1",  "*",  //
                                   "Far",    "B",   "0",  "9",     "1",  "%",  //
                                   "%",      "%",   "%",  "%",     "%",        //
                                   "*P 10",  "Off", "On", "%"});

std::vector<uint8_t> Bytes(const std::string& text) {
  return {text.begin(), text.end()};
}

// The program's state with the description loaded, and the window's context.
struct Rig : kestron::testing::TestDesk {
  // Failure to load is recorded, not asserted, so each test can report load_message through
  // QVERIFY2; coded is set after loading.
  explicit Rig(const std::string& screens = Screens(), bool coded = false) {
    const auto result = kestron::LoadDescriptionFromBytes(
        state->device, Bytes(screens), "P.GRA", Bytes(kBlocks), "P.BLA", false, state->messages);
    loaded = result.Ok();
    load_message = result.message;
    state->desktop.selected.coded = coded;
  }

  bool loaded = false;
  std::string load_message;
};

constexpr uint16_t kMode = 0, kLevel = 1, kFlag = 2, kName = 3, kHidden = 4, kFar = 5;
// The page background and the blinking cursor's background.
const QColor kBackground(80, 80, 80);
const QColor kSilver(192, 192, 192);

QColor Background(const QLabel* label) {
  return label->palette().color(QPalette::Window);
}

// Exact text match; null when no label has that text.
QLabel* FixedText(const Tparw& window, const QString& text) {
  for (QLabel* label : window.findChildren<QLabel*>()) {
    if (label->text() == text) return label;
  }
  return nullptr;
}

}  // namespace

class ParameterWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void BuildShowsFixedTextsAndFields() {
    Rig rig;
    QVERIFY2(rig.loaded, rig.load_message.c_str());
    Tparw window(rig.ctx);
    window.Build();

    QCOMPARE(window.minimumSize(), QSize(500, 300));
    QCOMPARE(window.Page()->Background(), kBackground);
    // The fixed text is the row with its tag blanked out, drawn at the left of a 24 px line.
    QLabel* fixed = FixedText(window, QStringLiteral(" Mode . . :  "));
    QVERIFY(fixed != nullptr);
    QCOMPARE(fixed->palette().color(QPalette::WindowText), QColor(255, 255, 0));
    QCOMPARE(fixed->pos(), QPoint(0, 24));

    QLabel* mode = window.FieldLabel(kMode);
    QVERIFY(mode != nullptr);
    // Fields use 8 px per column and 12 px per row; "#M1" is at column 12, so x = 96 - 2 = 94,
    // with height one less than a row.
    QCOMPARE(mode->pos(), QPoint(12 * 8 - 2, 2 * 12));
    QCOMPARE(mode->height(), 11);
    QCOMPARE(mode->palette().color(QPalette::WindowText), QColor(255, 255, 255));

    // Numbers are right-aligned to the field width, and an empty string field shows one dot per
    // character.
    QCOMPARE(mode->text(), QStringLiteral("   0"));
    QCOMPARE(window.FieldLabel(kLevel)->text(), QStringLiteral("    0"));
    QCOMPARE(window.FieldLabel(kFlag)->text(), QStringLiteral("Off"));
    QCOMPARE(window.FieldLabel(kName)->text(), QStringLiteral("....."));
    QCOMPARE(window.FieldLabel(kFar)->text(), QStringLiteral("  0"));
    QVERIFY(window.FieldLabel(kHidden) == nullptr);  // tagged "0000"

    // A new window is in the empty state, blinks every 200 ms and starts on the first field.
    QCOMPARE(window.windowTitle(), QStringLiteral("Parameters [empty]"));
    QVERIFY(window.CursorTimer()->isActive());
    QCOMPARE(window.CursorTimer()->interval(), 200);
    QCOMPARE(window.CurrentField(), kMode);
  }

  void HintsOnlyForUncodedDescriptions() {
    for (const bool coded : {false, true}) {
      Rig rig(Screens(), coded);
      Tparw window(rig.ctx);
      window.Build();
      // Only uncoded descriptions get a "Name=" hint.
      QCOMPARE(window.FieldLabel(kLevel)->toolTip(), coded ? QString() : QStringLiteral("Level="));
    }
  }

  void CaptionFollowsStateAndParameterSet() {
    struct Case {
      ParamState state;
      int count, active;
      unsigned language;
      QString caption;
    };
    // The set suffix appears only when there are parameter sets; with a count of 0 the caption is
    // just the state.
    const Case cases[] = {
        {ParamState::Empty, 0, 0, 2, QStringLiteral("Parameters [empty]")},
        {ParamState::FromDevice, 0, 0, 2, QStringLiteral("Parameters [from device]")},
        {ParamState::FromFile, 0, 0, 2, QStringLiteral("Parameters [from file]")},
        {ParamState::Modified, 0, 0, 2, QStringLiteral("Parameters [modified]")},
        {ParamState::FromDevice, 4, 2, 2, QStringLiteral("Parameters [from device]  set 2 of 4")},
        {ParamState::FromDevice, 4, 3, 2, QStringLiteral("Parameters [from device]  set 3 of 4")},
        {ParamState::Empty, 0, 0, 1, QString::fromUtf8("Paraméterek [üres]")},
    };
    for (const Case& c : cases) {
      Rig rig;
      rig.state->messages = kestron::MessageCatalogue(c.language);
      Tparw window(rig.ctx);
      window.Build();
      rig.state->param_state = c.state;
      rig.state->session.parameter_sets.count = c.count;
      rig.state->session.parameter_sets.active = c.active;
      window.UpdateCaption();
      QCOMPARE(window.windowTitle(), c.caption);
    }
  }

  void KeysMoveTheCursorAndScroll() {
    Rig rig;
    Tparw window(rig.ctx);
    window.Build();
    window.resize(500, 300);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QWidget* page = window.Page();
    QScrollBar* bar = window.Page()->verticalScrollBar();

    // QTRY waits, because the cursor colour only appears on a timer tick.
    QTRY_COMPARE(Background(window.FieldLabel(kMode)), kSilver);  // blinking
    QTest::keyClick(page, Qt::Key_Left);                          // already the first
    QCOMPARE(window.CurrentField(), kMode);
    QTest::keyClick(page, Qt::Key_Right);
    QCOMPARE(window.CurrentField(), kLevel);
    QCOMPARE(Background(window.FieldLabel(kMode)), kBackground);
    // From Level, two Downs end on Name.
    QTest::keyClick(page, Qt::Key_Down);
    QTest::keyClick(page, Qt::Key_Down);
    QCOMPARE(window.CurrentField(), kName);
    QTest::keyClick(page, Qt::Key_Right);  // passes the field without a label
    QCOMPARE(window.CurrentField(), kFar);
    QVERIFY(bar->value() > 0);             // scrolled into view
    QTest::keyClick(page, Qt::Key_Right);  // already the last
    QCOMPARE(window.CurrentField(), kFar);
    QTest::keyClick(page, Qt::Key_Up);
    QCOMPARE(window.CurrentField(), kName);

    bar->setValue(0);
    QTest::keyClick(page, Qt::Key_PageDown);
    // One PageDown from the top scrolls 80 px; PageUp stops at 0.
    QCOMPARE(bar->value(), 80);
    QTest::keyClick(page, Qt::Key_PageUp);
    QCOMPARE(bar->value(), 0);
    QTest::keyClick(page, Qt::Key_PageUp);
    QCOMPARE(bar->value(), 0);
  }

  void ClickSelectsAndDoubleClickEdits() {
    Rig rig;
    rig.state->param_state = ParamState::FromDevice;
    Tparw window(rig.ctx);
    window.Build();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    QTest::mouseClick(window.FieldLabel(kName), Qt::LeftButton);
    QCOMPARE(window.CurrentField(), kName);

    // A double-click on the two-choice field flips Off to On with no dialog or message, marks the
    // set modified and updates the caption.
    QTest::mouseDClick(window.FieldLabel(kFlag), Qt::LeftButton);
    QCOMPARE(window.FieldLabel(kFlag)->text(), QStringLiteral("On"));
    QCOMPARE(rig.state->param_state, ParamState::Modified);
    QCOMPARE(window.windowTitle(), QStringLiteral("Parameters [modified]"));
    QVERIFY(rig.ui.messages.empty());
  }

  void EnterEditsTheCurrentFieldWithTheNumberDialog() {
    Rig rig;
    Tparw window(rig.ctx);
    window.Build();
    std::vector<NumberDialogValues> shown;
    // The hook replaces the modal dialog: it receives the field's limits, and returning true
    // stores its value (990, shown as " 990").
    window.number_dialog = [&shown](NumberDialogValues& values) {
      shown.push_back(values);
      values.value = 990;
      return true;
    };
    QTest::keyClick(window.Page(), Qt::Key_Return);
    QCOMPARE(shown.size(), size_t{1});
    QCOMPARE(shown[0].maximum, 1000);
    QCOMPARE(shown[0].step, 10);
    QCOMPARE(window.FieldLabel(kMode)->text(), QStringLiteral(" 990"));
    QCOMPARE(rig.state->param_state, ParamState::Modified);
  }

  void CancelledTextPromptKeepsTheState() {
    Rig rig;
    rig.state->param_state = ParamState::FromFile;
    Tparw window(rig.ctx);
    window.Build();
    // A nullopt prompt answer stands for a cancelled prompt: nothing is stored and the state stays
    // FromFile.
    rig.ui.prompts = {std::nullopt};
    QVERIFY(!window.EditField(kName));
    QCOMPARE(rig.state->param_state, ParamState::FromFile);
    QCOMPARE(window.windowTitle(), QStringLiteral("Parameters [from file]"));
    QCOMPARE(window.FieldLabel(kName)->text(), QStringLiteral("....."));
  }

  void RedrawRequestsReachTheWindowWhileItExists() {
    Rig rig;
    {
      Tparw window(rig.ctx);
      window.Build();
      rig.state->device.parameters[0].value = 250;
      rig.state->param_state = ParamState::FromDevice;
      // Refresh reaches the live window, which redraws values and caption from the state.
      rig.hub.Refresh(kestron::WindowId::Parameters);
      QCOMPARE(window.FieldLabel(kMode)->text(), QStringLiteral(" 250"));
      QCOMPARE(window.windowTitle(), QStringLiteral("Parameters [from device]"));
    }
    // After the window is destroyed, Refresh must reach nothing; the test passes by not crashing.
    rig.hub.Refresh(kestron::WindowId::Parameters);  // closed: nobody is called
  }

  void FieldNamingNoParameterIsFatalOnce() {
    // A tag without a definition line names no variable.
    Rig rig(Screens(" Odd  . . : #X1"));
    QVERIFY2(rig.loaded, rig.load_message.c_str());
    Tparw window(rig.ctx);
    std::vector<std::string> fatal;
    window.on_fatal = [&fatal](std::string message) { fatal.push_back(std::move(message)); };
    window.Build();
    QCOMPARE(fatal.size(), size_t{1});
    QCOMPARE(QString::fromStdString(fatal[0]),
             QStringLiteral("The name of variable can not be found: "));
    // After the fatal report the cursor timer never starts, and a later full redraw does not
    // report again.
    QVERIFY(!window.CursorTimer()->isActive());
    window.ShowAllFields();
    QCOMPARE(fatal.size(), size_t{1});
  }

  void NumberDialogShowsLimitsTicksAndTexts() {
    // Values are minimum, maximum, step and current value, in NumberDialogValues order; 2 selects
    // the catalogue.
    TSzamchgdlg dialog({0, 1000, 10, 500}, 2);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Modify parameter"));
    QCOMPARE(dialog.findChild<QLabel*>(QStringLiteral("currentValueLabel"))->text(),
             QStringLiteral("Current value:"));
    QCOMPARE(dialog.TenfoldBox()->text(), QStringLiteral("Multiple by 10"));
    QCOMPARE(dialog.OkButton()->text(), QStringLiteral("Ok"));
    QCOMPARE(dialog.findChild<QPushButton*>(QStringLiteral("cancelButton"))->text(),
             QStringLiteral("Cancel"));
    QCOMPARE(dialog.MinimumLabel()->text(), QStringLiteral("0"));
    QCOMPARE(dialog.MaximumLabel()->text(), QStringLiteral("1000"));
    QVERIFY(!dialog.Slider()->isHidden());
    QCOMPARE(dialog.Slider()->value(), 500);
    QCOMPARE(dialog.Slider()->tickInterval(), 100);
    QCOMPARE(dialog.Slider()->pageStep(), 50);
    QVERIFY(dialog.TenfoldBox()->isEnabled());
    QCOMPARE(dialog.Edit()->text(), QStringLiteral("500"));

    // With a 0..1 range the slider and limit labels are hidden and tenfold is disabled.
    TSzamchgdlg small({0, 1, 1, 0}, 2);
    QVERIFY(small.Slider()->isHidden());
    QVERIFY(small.MinimumLabel()->isHidden());
    QVERIFY(small.MaximumLabel()->isHidden());
    QVERIFY(!small.TenfoldBox()->isEnabled());
  }

  void NumberDialogTypingSliderAndOk() {
    TSzamchgdlg dialog({0, 1000, 10, 100}, 2);
    QLineEdit* edit = dialog.Edit();
    QTest::keyClick(edit, Qt::Key_End);
    // "1005" is above the maximum, so neither the slider nor the rounding timer reacts.
    QTest::keyClick(edit, Qt::Key_5);  // "1005": outside, moves nothing
    QCOMPARE(dialog.Slider()->value(), 100);
    QVERIFY(!dialog.RoundingTimer()->isActive());

    edit->selectAll();
    // An in-range value moves the slider at once, and 2000 ms later the text is rounded down to a
    // multiple of the step: 995 becomes 990.
    QTest::keyClicks(edit, QStringLiteral("995"));
    QCOMPARE(dialog.Slider()->value(), 995);
    QVERIFY(dialog.RoundingTimer()->isActive());
    QCOMPARE(dialog.RoundingTimer()->interval(), 2000);
    QTRY_COMPARE_WITH_TIMEOUT(edit->text(), QStringLiteral("990"), 4000);

    // Moving the slider rounds at once: 347 becomes 340.
    dialog.Slider()->setValue(347);
    QCOMPARE(edit->text(), QStringLiteral("340"));

    edit->selectAll();
    QTest::keyClicks(edit, QStringLiteral("995"));
    // OK applies the same rounding to text still waiting, so 995 yields 990.
    dialog.OkButton()->click();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(dialog.Value(), 990);
  }

  void RunNumberDialogStoresOnlyOnOk() {
    for (const bool ok : {true, false}) {
      NumberDialogValues values{0, 1000, 10, 500};
      // Queued before RunNumberDialog so it runs inside its exec(); a failed QVERIFY here returns
      // only from the lambda.
      QTimer::singleShot(0, [ok] {
        auto* dialog = qobject_cast<TSzamchgdlg*>(QApplication::activeModalWidget());
        QVERIFY(dialog != nullptr);
        dialog->Edit()->selectAll();
        QTest::keyClicks(dialog->Edit(), QStringLiteral("995"));
        if (ok) {
          dialog->OkButton()->click();
        } else {
          dialog->reject();
        }
      });
      QCOMPARE(kestron::ui::RunNumberDialog(values, 2, nullptr), ok);
      // The value is written back only on accept; the step is never changed.
      QCOMPARE(values.value, ok ? 990 : 500);
      QCOMPARE(values.step, 10);
    }
  }
};

// QTEST_MAIN creates the QApplication, and the .moc include builds this file's Q_OBJECT class.
QTEST_MAIN(ParameterWindowTest)
#include "parameter_window_test.moc"
