// The main window's menus, tool bar and status bar. Item object names are
// the control names the language tables use.

#include <QActionGroup>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>

#include "app/ui/language_button.h"
#include "app/ui/main_window.h"
#include "events/ui/event_navigation.h"

namespace kestron::ui {

// Builds the main window's menu bar, tool bar and status bar. Each menu and action gets an object
// name, and the rest of the window finds items by that name through Action. These names are
// therefore also the keys the language tables and the connection code use, and renaming one breaks
// those lookups. Items carry their English text here. Port, speed and parameter-set items connect
// their own handlers here, while the other items are connected by the main window's constructor.
// Tool bar buttons trigger and mirror menu actions, and the four status panels are kept in panels_
// for later filling.
QAction* Tmainform::AddAction(QMenu* menu, const char* name, const QString& english) {
  auto* action = new QAction(english, this);
  action->setObjectName(QString::fromLatin1(name));
  menu->addAction(action);
  return action;
}

// Connects a menu item, found by name, to a member slot; the item must already exist, so this runs
// only after BuildMenus.
void Tmainform::Connect(const char* name, void (Tmainform::*slot)()) {
  connect(Action(QString::fromLatin1(name)), &QAction::triggered, this, slot);
}

namespace {

// Menus are parented to the owner window, so findChild on the window reaches them by name, as
// CheckSelectedPort does for speedMenu.
QMenu* AddMenu(QMenuBar* bar, QWidget* owner, const char* name, const QString& english) {
  auto* menu = new QMenu(english, owner);
  menu->setObjectName(QString::fromLatin1(name));
  bar->addMenu(menu);
  return menu;
}

QMenu* AddSubMenu(QMenu* parent, QWidget* owner, const char* name, const QString& english) {
  auto* menu = new QMenu(english, owner);
  menu->setObjectName(QString::fromLatin1(name));
  parent->addMenu(menu);
  return menu;
}

// Pairs a speed item's object name with the baud it selects; the item's text is that baud as a
// number, which CheckSelectedPort compares with the stored baud.
struct SpeedItem {
  const char* name;
  uint32_t baud;
};
constexpr SpeedItem kSpeeds[] = {{"N1501", 150},  {"N3001", 300},    {"N6001", 600},
                                 {"N1200", 1200}, {"N2400", 2400},   {"N4800", 4800},
                                 {"N9600", 9600}, {"N19200", 19200}, {"N38400", 38400}};

}  // namespace

void Tmainform::BuildMenus() {
  QMenuBar* bar = menuBar();
  QMenu* device = AddMenu(bar, this, "devicePropertiesMenu", tr("Device &properties"));
  AddAction(device, "tipm", tr("&Select device"));
  AddAction(device, "kodm", tr("Station and device &codes"));
  AddAction(device, "konyvtarm", tr("Device &directory"));
  device->addSeparator();
  AddAction(device, "timesetm", tr("&Time settings"));
  AddAction(device, "devnamem", tr("Device &name"));
  AddAction(device, "komparm", tr("Co&mmunication parameters"));
  AddAction(device, "zavlekm", tr("Dist&urbance recorder"));
  AddAction(device, "swinfom", tr("Soft&ware information"));
  AddAction(device, "iecprotm", tr("&IEC protocol"));
  QMenu* password = AddSubMenu(device, this, "passwordMenu", tr("Pass&word"));
  AddAction(password, "pwbeallm", tr("&Set password"));
  AddAction(password, "pwtorolm", tr("&Clear password"));
  AddAction(device, "szamltorolm", tr("Clear c&ounters"));
  AddAction(device, "nyugtam", tr("&Reset device"));
  AddAction(device, "servicemodem", tr("Ser&vice mode"))->setCheckable(true);
  device->addSeparator();
  AddAction(device, "printm", tr("&Print..."));
  AddAction(device, "exitm", tr("E&xit"));

  QMenu* params = AddMenu(bar, this, "parameterMenu", tr("P&arameters"));
  AddAction(params, "uplm", tr("&Get from device"));
  AddAction(params, "downlm", tr("Send to &device"));
  params->addSeparator();
  AddAction(params, "parOpenm", tr("&Open"));
  AddAction(params, "parSavem", tr("&Save"));
  AddAction(params, "pardirm", tr("&Directory"));
  params->addSeparator();
  AddAction(params, "resetParm", tr("&Reset parameters"));
  AddAction(params, "clearEqum", tr("&Clear equtations"));
  QMenu* sets = AddSubMenu(params, this, "parSetMenu", tr("Parameter &set"));
  // Eight checkable parameter-set items; the item for set 3, for example, calls
  // SwitchParameterSet(3).
  for (int set = 1; set <= 8; ++set) {
    const QByteArray name = QStringLiteral("N%11").arg(set).toLatin1();
    QAction* item = AddAction(sets, name.constData(), QString::number(set));
    item->setCheckable(true);
    connect(item, &QAction::triggered, this, [this, set] { SwitchParameterSet(set); });
  }

  QMenu* events = AddMenu(bar, this, "eventsMenu", tr("&Events"));
  AddAction(events, "osszesm", tr("&All events"));
  AddAction(events, "ujesm", tr("&New events"));
  AddAction(events, "clearesm", tr("&Delete events"));
  events->addSeparator();
  AddAction(events, "esemOpenm", tr("&Open"));
  AddAction(events, "esemSavem", tr("&Save"));
  AddAction(events, "esemkonyvtm", tr("&Directory"));
  QMenu* digital = AddSubMenu(events, this, "digitalEventsMenu", tr("Di&gital events"));
  AddAction(digital, "dosszesesem", tr("&All events"));
  AddAction(digital, "dujesem", tr("&New events"));
  AddAction(digital, "donebyonem", tr("One &by one"));
  AddAction(digital, "dclearesem", tr("&Delete events"));
  digital->addSeparator();
  AddAction(digital, "digeslistm", tr("&List channel names"));
  AddAction(digital, "dclearwm", tr("Clea&r window"));
  digital->addSeparator();
  AddAction(digital, "digOpenm", tr("&Open"));
  AddAction(digital, "digSavem", tr("&Save"));
  AddAction(digital, "dkonyvtarm", tr("&Directory"));

  QMenu* comm = AddMenu(bar, this, "commMenu", tr("&Communication"));
  QMenu* ports = AddSubMenu(comm, this, "portMenu", tr("&Port"));
  // The group makes the ten COM items and the server item exclusive; COM4 calls ChoosePort(4), the
  // server item ChoosePort(0).
  auto* port_group = new QActionGroup(this);
  for (int number = 1; number <= 10; ++number) {
    // Gives COM1m to COM10m, the names CheckSelectedPort looks up again.
    const QByteArray name = QStringLiteral("COM%1m").arg(number).toLatin1();
    QAction* item = AddAction(ports, name.constData(), QStringLiteral("COM%1").arg(number));
    item->setCheckable(true);
    port_group->addAction(item);
    connect(item, &QAction::triggered, this, [this, number] { ChoosePort(number); });
  }
  QAction* server = AddAction(ports, "Tarvek32m", QStringLiteral("Tarvek32"));
  server->setCheckable(true);
  port_group->addAction(server);
  connect(server, &QAction::triggered, this, [this] { ChoosePort(0); });

  QMenu* speeds = AddSubMenu(comm, this, "speedMenu", tr("&Speed"));
  auto* speed_group = new QActionGroup(this);
  // Auto selects 38400 with the automatic flag set; CheckSelectedPort checks this item when the
  // settings say auto baud.
  QAction* automatic = AddAction(speeds, "Auto1", tr("Auto"));
  automatic->setCheckable(true);
  speed_group->addAction(automatic);
  connect(automatic, &QAction::triggered, this, [this] { ChooseSpeed(38400, true); });
  for (const SpeedItem& speed : kSpeeds) {
    QAction* item = AddAction(speeds, speed.name, QString::number(speed.baud));
    item->setCheckable(true);
    speed_group->addAction(item);
    // For example the 9600 item calls ChooseSpeed(9600, false).
    const uint32_t baud = speed.baud;
    connect(item, &QAction::triggered, this, [this, baud] { ChooseSpeed(baud, false); });
  }
  QMenu* cyclic = AddSubMenu(comm, this, "cyclicMenu", tr("&Ciclyc request"));
  // The device time and the on-line data are asked from the start.
  for (const char* name : {"idocikl", "olcikl"}) {
    // The first letter picks the text: idocikl is the device time item, olcikl the on-line data
    // item.
    QAction* item =
        AddAction(cyclic, name, name[0] == 'i' ? tr("&Device time") : tr("&On-line data"));
    item->setCheckable(true);
    item->setChecked(true);
  }
  // The parameter set query starts unchecked; the main window mirrors its toggled state into the
  // parameter set state.
  AddAction(cyclic, "cikl_parcsm", tr("&Parameter set"))->setCheckable(true);
  AddAction(comm, "commstopm", tr("Communication &pause"))->setCheckable(true);
  AddAction(comm, "Prdbm", tr("&Protocol debug"))->setCheckable(true);
  comm->addSeparator();
  AddAction(comm, "modemDialm", tr("&Dial with modem"));
  AddAction(comm, "modemHangupm", tr("&Hang up modem"));
  AddAction(comm, "Infowm", tr("&Router"));

  QMenu* windows = AddMenu(bar, this, "windowMenu", tr("&Window"));
  AddAction(windows, "parwm", tr("&Parameters"));
  AddAction(windows, "onlwm", tr("&On-line information"));
  AddAction(windows, "kiertesemwm", tr("&Evaulated events"));
  AddAction(windows, "digesemwm", tr("&Digital events"));
  AddAction(windows, "controlwm", tr("&Controls"));
  AddAction(windows, "equationwm", tr("E&quations"));
  AddAction(windows, "protowm", tr("P&rotocol monitor"));
  windows->addSeparator();
  AddAction(windows, "cascadem", tr("&Cascade"));
  AddAction(windows, "tilem", tr("&Tile"));
  AddAction(windows, "arrangem", tr("&Arrange icons"));
  windows->addSeparator();
  AddAction(windows, "nextwm", tr("&Next window"));
  AddAction(windows, "prevwm", tr("Pre&vious window"));

  QMenu* help = AddMenu(bar, this, "helpMenu", tr("&Help"));
  AddAction(help, "helpContentsm", tr("&Contents"));
  AddAction(help, "aboutm", tr("&About"));

  // The conventional keys; the menus show them beside the items.
  const struct {
    const char* item;
    QKeySequence::StandardKey key;
  } shortcuts[] = {
      {"parOpenm", QKeySequence::Open},    {"parSavem", QKeySequence::Save},
      {"uplm", QKeySequence::Refresh},     {"printm", QKeySequence::Print},
      {"exitm", QKeySequence::Quit},       {"helpContentsm", QKeySequence::HelpContents},
      {"nextwm", QKeySequence::NextChild}, {"prevwm", QKeySequence::PreviousChild},
  };
  // setShortcuts with a standard key installs the platform's key list for it, which can be empty.
  for (const auto& shortcut : shortcuts) {
    Action(QString::fromLatin1(shortcut.item))->setShortcuts(shortcut.key);
  }
  // Some platforms leave quitting to the window frame (Alt+F4) only.
  if (Action(QStringLiteral("exitm"))->shortcuts().isEmpty()) {
    Action(QStringLiteral("exitm"))->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
  }
}

// The tool bar is fixed in place and named so the language tables can reach it.
void Tmainform::BuildToolBar() {
  QToolBar* tools = addToolBar(tr("Tools"));
  tools->setObjectName(QStringLiteral("ToolBar1"));
  tools->setMovable(false);
  struct Button {
    const char* name;
    const char* action;  // the menu item it stands for, or nullptr
    QString text;
  };
  const Button buttons[] = {
      {"tbdevsel", "tipm", tr("Select device")},    {"ParUp", "uplm", tr("Get parameters")},
      {"ParDown", "downlm", tr("Send parameters")}, {"tbtime", "timesetm", tr("Time")},
      {"zavlekb", "zavlekm", tr("Recorder")},       {"ujanes", "ujesm", tr("New events")},
      {"tbtel", "modemDialm", tr("Dial")},          {"tbnotel", "modemHangupm", tr("Hang up")},
      {"tbprint", "printm", tr("Print")},
  };
  // Each button triggers its menu item, so it runs exactly what the item runs.
  for (const Button& b : buttons) {
    auto* button = new QToolButton(tools);
    button->setObjectName(QString::fromLatin1(b.name));
    button->setText(b.text);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    QAction* item = Action(QString::fromLatin1(b.action));
    connect(button, &QToolButton::clicked, item, &QAction::trigger);
    // The button follows its menu item's enabled state.
    connect(item, &QAction::changed, button,
            [button, item] { button->setEnabled(item->isEnabled()); });
    // Sets the starting state, since changed fires only on later updates.
    button->setEnabled(item->isEnabled());
    tools->addWidget(button);
  }
  // Paging through the evaluated events (the event window has the same four).
  for (size_t i = 0; i < kEventNavigation.size(); ++i) {
    auto* button = new QToolButton(tools);
    button->setObjectName(QString::fromLatin1(kEventNavigation[i].name));
    button->setIcon(style()->standardIcon(kEventNavigation[i].icon));
    button->setEnabled(false);
    const EventMove move = kEventNavigation[i].move;
    connect(button, &QToolButton::clicked, this, [this, move] { MoveEvaluatedEvent(move); });
    navigation_[i] = button;
    tools->addWidget(button);
  }
  // The language button reports the chosen code to ChooseLanguage.
  tools->addWidget(CreateLanguageButton(tools, [this](unsigned code) { ChooseLanguage(code); }));
}

// Four permanent panels of minimum widths 200, 200, 110 and 50 pixels.
void Tmainform::BuildStatusBar() {
  QStatusBar* bar = statusBar();
  bar->setObjectName(QStringLiteral("StBar"));
  const int widths[4] = {200, 200, 110, 50};
  for (int i = 0; i < 4; ++i) {
    panels_[i] = new QLabel(bar);
    panels_[i]->setObjectName(QStringLiteral("panel%1").arg(i + 1));
    panels_[i]->setMinimumWidth(widths[i]);
    panels_[i]->setFrameShape(QFrame::StyledPanel);
    // Only the fourth panel gets a stretch factor, so it takes any extra width; it is
    // right-aligned below to hold the device time at the edge.
    bar->addPermanentWidget(panels_[i], i == 3 ? 1 : 0);
  }
  panels_[3]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

}  // namespace kestron::ui
