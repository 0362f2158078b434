/*
 * Walks every row of the window's text table and takes its text in the given language, skipping
 * rows that have none. The "caption" row goes to the window title; any other row goes to every
 * descendant carrying the row's object name. WindowTextOr is the lookup for a single text, with a
 * fallback.
 */
#include "app/ui/window_text_apply.h"

#include <QAbstractButton>
#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QToolButton>
#include <QWidget>

#include "app/ui/oem_text.h"

namespace kestron::ui {

void ApplyWindowTexts(QWidget* window, TextWindow texts, unsigned language) {
  for (const WindowTextRow& row : WindowTexts(texts)) {
    const auto text = WindowText(texts, row.control, language);
    if (!text) continue;
    const QString value = FromUtf8(*text);
    const QString name = FromUtf8(row.control);
    if (name == QLatin1String("caption")) {
      window->setWindowTitle(value);
      continue;
    }
    // findChildren searches all descendants, so every object with the name gets the text; a name
    // that matches nothing is passed over.
    for (QObject* child : window->findChildren<QObject*>(name)) {
      // Tool buttons are tested before QAbstractButton because they are one; children of any other
      // type keep their text.
      if (auto* menu = qobject_cast<QMenu*>(child)) {
        menu->setTitle(value);
      } else if (auto* action = qobject_cast<QAction*>(child)) {
        action->setText(value);
      } else if (auto* tool = qobject_cast<QToolButton*>(child)) {
        // A tool button's row is its hint; one that shows only its image
        // has nothing else to tell what it does.
        tool->setText(value);
        tool->setToolTip(value);
      } else if (auto* button = qobject_cast<QAbstractButton*>(child)) {
        button->setText(value);
      } else if (auto* label = qobject_cast<QLabel*>(child)) {
        label->setText(value);
      } else if (auto* group = qobject_cast<QGroupBox*>(child)) {
        group->setTitle(value);
      }
    }
  }
}

QString WindowTextOr(TextWindow texts, const char* control, unsigned language,
                     const QString& fallback) {
  const auto text = WindowText(texts, control, language);
  return text ? FromUtf8(*text) : fallback;
}

}  // namespace kestron::ui
