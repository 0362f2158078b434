/*
 * Tests the on-line information window (Tonlinew) against a device description loaded from the
 * default library. Each test builds a fresh Desk, loads the feeder relay description and
 * constructs the window from the desk context. It then calls Build before feeding blocks through
 * Receive or refreshing. The tests check label placement and hints, decoded values on and off
 * line, and caption changes driven by FreshnessTick. They also cover fatal reports for fields
 * without an evaluator and page-key scrolling.
 */
#include "operation/ui/online_window.h"

#include <QLabel>
#include <QScrollBar>
#include <QtTest>
#include <memory>
#include <string>
#include <vector>

#include "app/settings_file.h"
#include "app/ui/desktop_context.h"
#include "app/ui/screen_page.h"
#include "device/block_lengths.h"
#include "device/description_loader.h"
#include "logic/formula_evaluator.h"
#include "support/scripted_ui.h"
#include "support/test_desk.h"

namespace {

using kestron::ProgramState;
using kestron::WindowId;
using kestron::ui::Tonlinew;

struct Desk : kestron::testing::TestDesk {
  // The sample feeder relay: three on-line pages, 64 bytes of on-line data.
  bool LoadFeederRelay() {
    // Clearing the coded flag before loading makes the description count as plain, which the hint
    // test relies on to see formulas in tooltips.
    state->desktop.selected.coded = false;
    return kestron::LoadDescription(state->device, kestron::DefaultDeviceLibrary() + "/KFP11",
                                    false, state->messages)
        .Ok();
  }

  // Accepts a block as the on-line answer does: kept, decoded, evaluated, shown.
  void Receive(const std::vector<uint8_t>& block) {
    // The order matters: the block must be stored before it is decoded, and decoded and evaluated
    // before the refresh, or the window would redraw values from the previous block.
    kestron::StoreOnlineBlock(state->online, block, state->engine.baud_ticks,
                              state->link.extra_delay);
    // lengths_match is checked so that a block whose size disagrees with the description's on-line
    // data length stops the test instead of showing stale values.
    QVERIFY(kestron::DecodeOnlineBlock(state->device, state->online.block).lengths_match);
    QVERIFY(kestron::EvaluateAllOnline(state->device, state->messages, {}).Ok());
    ui.Refresh(WindowId::Online);
  }

  // Returns the label at the same index as the first field whose variable matches name. It returns
  // nullptr when no field matches, and also when the matching field was built without a label.
  QLabel* Field(const Tonlinew& window, const std::string& name) const {
    const auto& fields = state->device.online_fields;
    for (size_t i = 0; i < fields.Count(); ++i) {
      if (fields[i].variable == name) return window.FieldLabels().at(i);
    }
    return nullptr;
  }
};

// A 64-byte block of the feeder relay: trip counter 1234 (bytes 39-40), LEDs
// 0x0A (byte 55), firmware version "FW 3.10 " (bytes 56-63), the rest 0.
std::vector<uint8_t> FeederBlock() {
  std::vector<uint8_t> block(64, 0);
  // The counter is stored low byte first: 0x04D2 = 4 * 256 + 210 = 1234.
  block[39] = 0xD2;
  block[40] = 0x04;
  block[55] = 0x0A;
  const std::string version = "FW 3.10 ";
  // The eight characters, including the trailing space, fill bytes 56 to 63 exactly, ending at the
  // last byte of the 64-byte block.
  std::copy(version.begin(), version.end(), block.begin() + 56);
  return block;
}

const QString kCaption = QStringLiteral("On-line information");
const QString kUpdated = QStringLiteral("On-line information [updated]");
const QString kPaused = QStringLiteral("On-line information [paused]");

}  // namespace

class OnlineWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void BuildsTheOnlineScreens() {
    Desk desk;
    QVERIFY(desk.LoadFeederRelay());
    QCOMPARE(kestron::OnlineBlockLength(desk.state->device), 64u);
    Tonlinew window(desk.ctx);
    QCOMPARE(window.windowTitle(), kCaption);
    window.Build();

    const auto& model = desk.state->device;
    size_t online_texts = 0;
    // Only static texts of the on-line screen kind become labels on this page, so they are counted
    // separately from field labels.
    for (const auto& text : model.static_texts) online_texts += text.kind == kestron::kOnLineScreen;
    QVERIFY(online_texts > 0);
    const auto labels = window.Page()->widget()->findChildren<QLabel*>();
    size_t labelled = 0;
    for (size_t i = 0; i < model.online_fields.Count(); ++i) {
      const auto& field = model.online_fields[i];
      QLabel* label = window.FieldLabels().at(i);
      // A field whose tag is "0000" gets no label; every other field must get one.
      QCOMPARE(label == nullptr, field.tag == "0000");
      if (!label) continue;
      ++labelled;
      // Labels sit on an 8 by 12 pixel character grid, shifted 2 pixels left; for example column
      // 10, row 3 gives (78, 36).
      QCOMPARE(label->pos(), QPoint(field.column * 8 - 2, field.row * 12));
      QCOMPARE(label->height(), 12);
    }
    // The page must hold exactly these labels and no others, so an extra or missing QLabel fails
    // here.
    QCOMPARE(static_cast<size_t>(labels.size()), online_texts + labelled);
    QVERIFY(Tonlinew::HasOnlineScreen(model));
  }

  void HintsShowFormulasOfPlainDescriptionsOnly() {
    for (const bool coded : {false, true}) {
      Desk desk;
      QVERIFY(desk.LoadFeederRelay());
      desk.state->desktop.selected.coded = coded;
      Tonlinew window(desk.ctx);
      window.Build();
      QLabel* label = desk.Field(window, "CBBad");
      QVERIFY(label);
      // With a coded description the tooltip is empty; with a plain one it shows the field's
      // formula.
      QCOMPARE(label->toolTip(), coded ? QString()
                                       : QStringLiteral("CBBad = Status$3&Status$4 or "
                                                        "!Status$3&!Status$4"));
    }
  }

  void FieldsShowTheAcceptedBlock() {
    Desk desk;
    QVERIFY(desk.LoadFeederRelay());
    auto window = std::make_unique<Tonlinew>(desk.ctx);
    window->Build();
    desk.Receive(FeederBlock());
    // The value is right-aligned in an 8-character field, so 1234 gets four leading spaces.
    QCOMPARE(desk.Field(*window, "TripCntW")->text(), QStringLiteral("    1234"));
    QCOMPARE(desk.Field(*window, "LEDsH")->text(), QStringLiteral("0A"));
    // The label width is the field's 8 characters at 8 pixels each.
    QCOMPARE(desk.Field(*window, "TripCntW")->width(), 8 * 8);

    // A closed window is no longer redrawn.
    window.reset();
    // The test passes if this refresh returns without touching the destroyed window.
    desk.ui.Refresh(WindowId::Online);
  }

  void OffLineFieldsShowClearedValues() {
    Desk desk;
    QVERIFY(desk.LoadFeederRelay());
    Tonlinew window(desk.ctx);
    window.Build();
    desk.Receive(FeederBlock());
    desk.state->desktop.off_line = true;
    // With the off-line flag set, the refresh shows cleared values even though the stored block
    // still holds 1234 and 0x0A.
    window.RefreshFields();
    QCOMPARE(desk.Field(window, "TripCntW")->text(), QStringLiteral("       0"));
    QCOMPARE(desk.Field(window, "LEDsH")->text(), QStringLiteral("00"));
    // A logical field shows the text of its false code (202 "OPEN").
    QCOMPARE(desk.Field(window, "CBPos")->text().trimmed(), QStringLiteral("OPEN"));
  }

  void CaptionTellsWhetherBlocksKeepComing() {
    Desk desk;
    QVERIFY(desk.LoadFeederRelay());
    Tonlinew window(desk.ctx);
    window.Build();
    desk.Receive(FeederBlock());  // freshness 1 + 13
    // One tick after a received block turns the caption to [updated].
    window.FreshnessTick();
    QCOMPARE(window.windowTitle(), kUpdated);
    std::vector<QString> titles;
    // titles[i] is taken when the count is 12 - i, so index 6 is count 6, index 10 is count 2 and
    // index 11 is count 1.
    for (int tick = 0; tick < 14; ++tick) {
      window.FreshnessTick();
      titles.push_back(window.windowTitle());
    }
    // The count falls from 12: [updated] while it is above 5, unchanged
    // from 5 down to 2, [paused] at 1 and from then on.
    QCOMPARE(titles[6], kUpdated);
    QCOMPARE(titles[10], kUpdated);
    QCOMPARE(titles[11], kPaused);
    QCOMPARE(titles[13], kPaused);

    // A new block restarts the count, so the next tick brings back [updated] from the paused
    // state.
    desk.Receive(FeederBlock());
    window.FreshnessTick();
    QCOMPARE(window.windowTitle(), kUpdated);

    // Off-line the timer leaves the caption alone.
    desk.state->desktop.off_line = true;
    for (int tick = 0; tick < 20; ++tick) window.FreshnessTick();
    QCOMPARE(window.windowTitle(), kUpdated);
  }

  void FieldWithoutEvaluatorStopsTheProgram() {
    Desk desk;
    auto& model = desk.state->device;
    // The description is built by hand here instead of loaded, so there is one evaluator, "Known",
    // and a second field "Nope" with no evaluator to match.
    model.static_texts.Add({0, 0, "Value:", kestron::kOnLineScreen});
    kestron::TScreen_field known;
    known.variable = "Known";
    known.column = 8;
    model.online_fields.Add(known);
    kestron::TScreen_field unnamed = known;
    unnamed.variable = "Nope";
    unnamed.row = 1;
    model.online_fields.Add(unnamed);
    kestron::TOnLine_kiertekelo evaluator;
    evaluator.name = "Known";
    evaluator.type = kestron::type_code::kB;
    model.online_evaluators.Add(evaluator);

    // By default the message is shown.
    {
      Tonlinew window(desk.ctx);
      window.Build();
      // With no on_fatal callback set, the missing evaluator is reported once as an error message
      // through the desk's UI.
      QCOMPARE(desk.ui.messages.size(), size_t{1});
      QCOMPARE(desk.ui.messages[0].text,
               std::string("The name of variable can not be found: Nope"));
      QCOMPARE(desk.ui.messages[0].kind, kestron::MsgKind::Error);
    }

    std::vector<std::string> stops;
    Tonlinew window(desk.ctx);
    // Once on_fatal is set, the same text goes to the callback instead.
    window.on_fatal = [&stops](std::string text) { stops.push_back(std::move(text)); };
    window.Build();
    QCOMPARE(stops, std::vector<std::string>{"The name of variable can not be found: Nope"});

    // At a refresh too: the evaluator is gone after the build.
    model.online_fields[1].variable = "Known";
    stops.clear();
    // After renaming the field to match the evaluator, a rebuild reports nothing.
    window.Build();
    QVERIFY(stops.empty());
    model.online_evaluators[0].name = "Renamed";
    desk.ui.Refresh(WindowId::Online);
    // Renaming the evaluator after the build makes the next refresh report the field's variable as
    // missing.
    QCOMPARE(stops, std::vector<std::string>{"The name of variable can not be found: Known"});
  }

  void PageKeysMoveByEightyPixels() {
    Desk desk;
    QVERIFY(desk.LoadFeederRelay());
    Tonlinew window(desk.ctx);
    window.Build();
    window.resize(660, 200);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QScrollBar* bar = window.Page()->verticalScrollBar();
    // A maximum above 400 leaves room for two full 80-pixel steps and the near-end case.
    QVERIFY(bar->maximum() > 400);

    QTest::keyClick(window.Page(), Qt::Key_PageDown);
    QCOMPARE(bar->value(), 80);
    QTest::keyClick(window.Page(), Qt::Key_PageDown);
    QCOMPARE(bar->value(), 160);
    QTest::keyClick(window.Page(), Qt::Key_PageUp);
    QCOMPARE(bar->value(), 80);
    bar->setValue(30);
    // From 30, a PageUp stops at 0 instead of going negative.
    QTest::keyClick(window.Page(), Qt::Key_PageUp);
    QCOMPARE(bar->value(), 0);
    // Within 80 pixels of the end the page goes to the end.
    bar->setValue(bar->maximum() - 150);
    // From maximum - 150, one 80-pixel step would leave 70 pixels, which is within 80 of the end,
    // so the bar goes straight to the maximum.
    QTest::keyClick(window.Page(), Qt::Key_PageDown);
    QCOMPARE(bar->value(), bar->maximum());
  }
};

QTEST_MAIN(OnlineWindowTest)
#include "online_window_test.moc"
