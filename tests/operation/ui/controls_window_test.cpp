/*
 * Qt tests of the controls window, which shows one button and red caption per device command,
 * sizes itself to them, and on a click asks for confirmation before requesting job 11 from the
 * engine. Desk wires a simulated relay, the desktop context, an access log in a temporary
 * directory and a built window. Click answers the modal confirmation from a zero-delay timer,
 * because the dialog blocks the click until it closes. One test drives the full exchange over the
 * simulated bus; the others check layout, refusals while busy and the device password prompt.
 */
#include "operation/ui/controls_window.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <algorithm>
#include <memory>

#include "app/ui/desktop_context.h"
#include "link/catalogue.h"
#include "link/job_slots.h"
#include "operation/ui/command_confirmation_dialog.h"
#include "support/engine_fixture.h"

namespace {

using kestron::TCommand;
using kestron::ui::Tcommandw;
using kestron::ui::Tcontrw;

// Shown when a click cannot go ahead because a control is still pending.
constexpr const char* kBusy = "The communication subsystem is busy. Try it later.";

// A relay (station 1, device 2) on the in-memory line with the whole
// catalogue, the desktop around it and the window.
struct Desk {
  kestron::testing::EngineFixture link;
  QTemporaryDir dir;
  kestron::Settings settings;
  kestron::RegStore store;
  kestron::ui::RefreshHub hub;
  // Declared after the members it refers to, since members are constructed in declaration order.
  kestron::ui::DesktopContext ctx{link.state, settings, store, link.ui, hub};
  std::unique_ptr<Tcontrw> window;

  // Language 2 gives the English texts the tests compare against.
  explicit Desk(std::initializer_list<TCommand> commands, unsigned language = 2) {
    link.AddRelay(1, 2, "RELAY", "T");
    link.state.link.station_code = 1;
    link.state.link.device_code = 2;
    kestron::RegisterCatalogue(link.handlers);
    link.state.access_log.Open(dir.filePath(QStringLiteral("access.log")).toStdString());
    link.state.messages = kestron::MessageCatalogue(language);
    for (const TCommand& command : commands) link.state.device.commands.Add(command);
    // The device password has been read (none unless a case sets one).
    link.state.maintenance.password_read = kestron::PasswordRead::Read;
    window = std::make_unique<Tcontrw>(ctx);
    // The window reads the commands when built, so a test that changes them afterwards must call
    // Build again.
    window->Build();
  }

  // The access log's last line without its time stamp.
  std::string LastAccessLine() {
    // Closing first puts every written line in the file before it is read.
    link.state.access_log.Close();
    QFile file(dir.filePath(QStringLiteral("access.log")));
    if (!file.open(QIODevice::ReadOnly)) return {};
    const QList<QByteArray> lines = file.readAll().trimmed().split('\n');
    const QByteArray last = lines.back().trimmed();
    // The time stamp is separated from the text by three spaces; a line without them is returned
    // whole.
    const qsizetype text = last.indexOf("   ");
    return (text < 0 ? last : last.mid(text + 3)).toStdString();
  }

  // Found by object name and sorted top to bottom, so an index matches the command's position.
  std::vector<QPushButton*> Buttons() const { return SortedByTop<QPushButton>("commandButton"); }
  std::vector<QLabel*> Labels() const { return SortedByTop<QLabel>("commandLabel"); }

  template <typename T>
  std::vector<T*> SortedByTop(const char* name) const {
    auto found = window->findChildren<T*>(QString::fromLatin1(name));
    std::vector<T*> widgets(found.begin(), found.end());
    std::sort(widgets.begin(), widgets.end(), [](T* a, T* b) { return a->y() < b->y(); });
    return widgets;
  }

  // Clicks a control's button; `answer` handles the confirmation if one
  // opens (it must close it). Returns whether one opened.
  bool Click(size_t index, const std::function<void(Tcommandw&)>& answer) {
    bool opened = false;
    // The timer fires inside the modal dialog's event loop; opened and answer are captured by
    // reference, so it must fire before this function returns.
    QTimer::singleShot(0, [&] {
      if (auto* dialog = qobject_cast<Tcommandw*>(QApplication::activeModalWidget())) {
        opened = true;
        answer(*dialog);
      }
    });
    Buttons().at(index)->click();
    // Runs the timer when no dialog opened, so it has fired and found nothing before opened is
    // read.
    QCoreApplication::processEvents();
    return opened;
  }
};

// BitBtn1 is the Yes button and BitBtn2 the No button.
void Press(Tcommandw& dialog, const char* button) {
  dialog.findChild<QPushButton*>(QString::fromLatin1(button))->click();
}
void Yes(Tcommandw& dialog) {
  Press(dialog, "BitBtn1");
}

}  // namespace

class ControlsWindowTest : public QObject {
  Q_OBJECT

 private slots:
  // Width is 130 plus 8 per character of the longest caption (20 gives 290); height is 40 plus 35
  // per control (3 gives 145). Growing is undone entirely, while the height may shrink.
  void SizeFollowsTheLongestCaptionAndTheCount() {
    struct Case {
      std::vector<std::string> captions;
      int width;
      int height;
    };
    const Case cases[] = {
        {{"Trip", "Close breaker", "Reset latched output"}, 290, 145},  // longest: 20
        {{"Open"}, 162, 75},
        {{}, 130, 40},
    };
    for (const Case& c : cases) {
      Desk desk{};
      for (const std::string& caption : c.captions) desk.link.state.device.commands.Add({caption});
      desk.window->Build();
      QCOMPARE(desk.window->size(), QSize(c.width, c.height));
      // A resize keeps the width and never grows past the last control.
      desk.window->resize(c.width + 300, c.height + 300);
      QCOMPARE(desk.window->size(), QSize(c.width, c.height));
      desk.window->resize(c.width - 50, c.height - 20);
      QCOMPARE(desk.window->size(), QSize(c.width, c.height - 20));
    }
  }

  void AnMdiChildKeepsTheSizeRule() {
    Desk desk({{"Trip"}, {"Close breaker"}, {"Reset latched output"}});
    // The sub-window takes the widget as its child, so the unique pointer must stop owning it.
    Tcontrw* window = desk.window.release();
    QMdiArea area;
    area.resize(1000, 800);
    QMdiSubWindow* frame = area.addSubWindow(window);
    area.show();
    frame->show();
    QCOMPARE(window->size(), QSize(290, 145));
    frame->resize(900, 700);
    QCOMPARE(window->size(), QSize(290, 145));
    QVERIFY(frame->height() < 145 + 100);
  }

  // The second control's button sits at (15, 48) and its caption at (100, 55). Each button's text
  // is the language's word for command.
  void ShowsEachControlAsARedCaptionBesideItsButton() {
    struct Case {
      unsigned language;
      const char* button;
    };
    const Case cases[] = {
        {1, "Parancs"}, {2, "Command"}, {3, "Befehl"}, {4, "Komanda"}, {5, "Comando"}};
    for (const Case& c : cases) {
      // 0xA1 and 0xA2 are "í" and "ó" in the description's code page.
      Desk desk({{"Trip"}, {"Megszak\xA1t\xA2 BE"}}, c.language);
      const auto buttons = desk.Buttons();
      const auto labels = desk.Labels();
      QCOMPARE(buttons.size(), size_t{2});
      QCOMPARE(labels.size(), size_t{2});
      QCOMPARE(buttons[1]->pos(), QPoint(15, 48));
      QCOMPARE(labels[1]->pos(), QPoint(100, 55));
      QCOMPARE(labels[1]->text(), QStringLiteral("Megszakító BE"));
      QCOMPARE(labels[1]->palette().color(QPalette::WindowText), QColor(Qt::red));
      QCOMPARE(desk.window->palette().color(QPalette::Window), QColor(Qt::black));
      QCOMPARE(buttons[0]->text(), QString::fromUtf8(c.button));
    }
  }

  void RebuildingReplacesTheControls() {
    Desk desk({{"Trip"}, {"Close"}, {"Open"}});
    // After a rebuild only the new command's button and caption may remain.
    desk.link.state.device.commands.Clear();
    desk.link.state.device.commands.Add({"Reset"});
    desk.window->Build();
    QCOMPARE(desk.Buttons().size(), size_t{1});
    QCOMPARE(desk.Labels().at(0)->text(), QStringLiteral("Reset"));
  }

  // Every button follows the off-line flag at build time.
  void OffLineButtonsAreDisabled() {
    for (const bool off_line : {true, false}) {
      Desk desk{};
      desk.link.state.desktop.off_line = off_line;
      desk.link.state.device.commands.Add({"Trip"});
      desk.link.state.device.commands.Add({"Close"});
      desk.window->Build();
      for (QPushButton* button : desk.Buttons()) QCOMPARE(button->isEnabled(), !off_line);
    }
  }

  void YesSendsTheClickedControlsCodes() {
    // The second command's codes are 1, 2 and 300; 300 is 0x012C, sent low byte first.
    Desk desk({{"Open", 9, 9, 9}, {"Close breaker", 1, 2, 300}});
    std::vector<uint8_t> sent;
    // Code 39 answers the announcement, then waits for the data frame, keeps it and returns a
    // verdict that repeats its bytes 2 to 4.
    desk.link.bus.SetFunction(39, [&sent](kestron::sim::SimContext& c) {
      c.bus.ExpectDataFrame(
          [&sent](kestron::sim::SimContext&,
                  const std::vector<uint8_t>& frame) -> std::optional<std::vector<uint8_t>> {
            // A frame shorter than seven bytes gets no answer.
            if (frame.size() < 7) return std::nullopt;
            sent = frame;
            std::vector<uint8_t> verdict{0x04, 0x00, 0x01, frame[2], frame[3], frame[4]};
            verdict.push_back(kestron::Checksum(verdict));
            return verdict;
          });
      return kestron::sim::FramedAnswer(c.device.config, 39, {});
    });

    QString shown_name;
    QString shown_question;
    QVERIFY(desk.Click(1, [&](Tcommandw& dialog) {
      shown_name = dialog.findChild<QLabel*>(QStringLiteral("cname"))->text();
      shown_question = dialog.findChild<QLabel*>(QStringLiteral("Label1"))->text();
      Yes(dialog);
    }));
    QCOMPARE(shown_name, QStringLiteral("Close breaker"));
    QCOMPARE(shown_question, QStringLiteral("You tried to issue this command:"));
    auto& state = desk.link.state;
    QCOMPARE(state.session.selected_control, 1);
    QCOMPARE(int{state.engine.job_request}, 11);
    // Yes only records the choice and the request; nothing reaches the line until the engine runs.
    QVERIFY(desk.link.ui.busy);

    desk.link.Start();
    // Moves the request into the engine, then runs until it is idle with no job pending.
    kestron::HandOverJobRequest(state.engine);
    QVERIFY(desk.link.RunUntil(
        [&] { return state.engine.comm_state == 0 && state.engine.pending_job == 0; }));
    // The seven bytes sum to 0x100: 0x34 plus the last byte 0xCC.
    QCOMPARE(sent, (std::vector<uint8_t>{0x04, 0x00, 0x01, 0x02, 0x2C, 0x01, 0xCC}));
    QCOMPARE(desk.link.ui.Texts(),
             std::vector<std::string>{"Device acknowledge the execution of control successfull."});
    QCOMPARE(desk.LastAccessLine(), std::string("Command executed : Close breaker"));
  }

  // No, Enter and Escape all decline: Enter does not act as Yes. Nothing is selected or requested,
  // and the UI is not left busy.
  void DecliningRequestsNothing() {
    struct Case {
      const char* name;
      std::function<void(Tcommandw&)> answer;
    };
    const Case cases[] = {
        {"No", [](Tcommandw& d) { Press(d, "BitBtn2"); }},
        {"Enter",
         [](Tcommandw& d) {
           QWidget* focus = d.focusWidget() ? d.focusWidget() : &d;
           QTest::keyClick(focus, Qt::Key_Return);
         }},
        {"Escape", [](Tcommandw& d) { QTest::keyClick(&d, Qt::Key_Escape); }},
    };
    for (const Case& c : cases) {
      Desk desk({{"Trip", 1, 2, 3}});
      QVERIFY2(desk.Click(0, c.answer), c.name);
      QCOMPARE(int{desk.link.state.engine.job_request}, 0);
      QCOMPARE(desk.link.state.session.selected_control, -1);
      QVERIFY2(!desk.link.ui.busy, c.name);
    }
  }

  void AClickWhileAControlIsOnItsWayIsBusy() {
    // Engine states at the second click; the selected control must not change
    // while the first one can still be read by the engine.
    struct Case {
      const char* name;
      uint8_t job_request;
      uint8_t pending_job;
      uint8_t comm_state;
      uint8_t awaited_code;
      bool busy;
    };
    // Busy while any job is requested, while job 11 is pending, or while the engine is sending or
    // awaiting code 39. A running time query (awaited code 2) or a pending job 3 does not block.
    const Case cases[] = {
        {"requested", 11, 0, 0, 0, true},
        {"other job requested", 2, 0, 0, 0, true},
        {"handed to the engine", 0, 11, 0, 0, true},
        {"announcement being sent", 0, 0, 11, 0, true},
        {"waiting for the announcement's answer", 0, 0, 20, 39, true},
        {"waiting for the verdict", 0, 0, 12, 39, true},
        {"device time query running", 0, 0, 20, 2, false},
        {"cyclic query pending", 0, 3, 0, 0, false},
    };
    for (const Case& c : cases) {
      Desk desk({{"Trip"}, {"Close"}});
      auto& engine = desk.link.state.engine;
      desk.link.state.session.selected_control = 0;
      engine.job_request = c.job_request;
      engine.pending_job = c.pending_job;
      engine.comm_state = c.comm_state;
      engine.awaited_code = c.awaited_code;
      const bool opened = desk.Click(1, Yes);
      QVERIFY2(opened != c.busy, c.name);
      QCOMPARE(desk.link.ui.Texts(),
               c.busy ? std::vector<std::string>{kBusy} : std::vector<std::string>{});
      QCOMPARE(desk.link.state.session.selected_control, c.busy ? 0 : 1);
    }
  }

  // Without a running engine the first request stays at 11, so the second click is refused and the
  // first choice kept.
  void ASecondClickAfterYesIsBusy() {
    Desk desk({{"Trip"}, {"Close"}});
    QVERIFY(desk.Click(0, Yes));
    QVERIFY(!desk.Click(1, Yes));
    QCOMPARE(desk.link.ui.Texts(), std::vector<std::string>{kBusy});
    QCOMPARE(desk.link.state.session.selected_control, 0);
    QCOMPARE(int{desk.link.state.engine.job_request}, 11);
  }

  // A job 11 that becomes pending while the dialog is open makes Yes report busy and leaves
  // nothing selected or requested.
  void ARequestMadeWhileConfirmingWins() {
    // The confirmation is modal, but the engine and the main timer go on.
    Desk desk({{"Trip"}});
    QVERIFY(desk.Click(0, [&](Tcommandw& dialog) {
      desk.link.state.engine.pending_job = 11;
      Yes(dialog);
    }));
    QCOMPARE(desk.link.ui.Texts(), std::vector<std::string>{kBusy});
    QCOMPARE(desk.link.state.session.selected_control, -1);
    QCOMPARE(int{desk.link.state.engine.job_request}, 0);
  }

  // The stored device password must be typed correctly before the confirmation opens. A wrong
  // answer says so, a cancelled prompt is silent, and only a correct one marks the password as
  // given.
  void TheDevicePasswordComesFirst() {
    struct Case {
      std::optional<std::string> answer;
      bool confirmation;
      std::vector<std::string> messages;
    };
    const Case cases[] = {
        {"513", true, {}},  // second byte 2 x 256 + first byte 1
        {"0000", false, {"Invalid password!"}},
        {std::nullopt, false, {}},
    };
    for (const Case& c : cases) {
      Desk desk({{"Trip"}});
      desk.link.state.maintenance.device_password = {1, 2};
      desk.link.ui.prompts.push_back(c.answer);
      QCOMPARE(desk.Click(0, Yes), c.confirmation);
      QCOMPARE(desk.link.ui.Texts(), c.messages);
      QCOMPARE(desk.link.state.maintenance.password_given, c.confirmation);
    }
  }
};

// Creates the application and runs each private slot as a test.
QTEST_MAIN(ControlsWindowTest)
#include "controls_window_test.moc"
