/*
 * Builds the language tool button with an instant-popup menu of checkable items for codes 1 to
 * kLanguageCodes, all in one exclusive group. Each item keeps its code as data and calls the
 * callback with it. ShowCurrentLanguage later ticks the item whose data equals the current code.
 * It also switches the button between its flag icon and the language's name.
 */
#include "app/ui/language_button.h"

#include <QActionGroup>
#include <QMenu>
#include <QToolButton>

#include "app/languages.h"
#include "app/ui/language_flags.h"
#include "app/ui/oem_text.h"

namespace kestron::ui {

namespace {
constexpr unsigned kLanguageCodes = 5;
}

QToolButton* CreateLanguageButton(QWidget* parent, std::function<void(unsigned)> choose) {
  auto* button = new QToolButton(parent);
  button->setObjectName(QStringLiteral("tblang"));
  button->setPopupMode(QToolButton::InstantPopup);
  button->setToolButtonStyle(Qt::ToolButtonIconOnly);
  auto* menu = new QMenu(button);
  menu->setObjectName(QStringLiteral("Nyelv"));
  auto* group = new QActionGroup(menu);
  group->setExclusive(true);
  for (unsigned code = 1; code <= kLanguageCodes; ++code) {
    QAction* item = menu->addAction(LanguageFlag(code), FromUtf8(LanguageName(code)));
    item->setObjectName(QStringLiteral("language%1").arg(code));
    item->setData(code);
    item->setCheckable(true);
    group->addAction(item);
    // Each lambda holds its own copy of choose and its code.
    QObject::connect(item, &QAction::triggered, button, [choose, code] { choose(code); });
  }
  button->setMenu(menu);
  return button;
}

void ShowCurrentLanguage(QToolButton& button, unsigned code) {
  // A code outside 1 to 5 leaves every item unticked.
  for (QAction* item : button.menu()->actions()) item->setChecked(item->data().toUInt() == code);
  const QIcon flag = LanguageFlag(code);
  button.setIcon(flag);
  // Without a flag the button names the code instead ("Code: 7").
  button.setToolButtonStyle(flag.isNull() ? Qt::ToolButtonTextOnly : Qt::ToolButtonIconOnly);
  if (flag.isNull()) button.setText(FromUtf8(LanguageName(code)));
}

}  // namespace kestron::ui
