#pragma once
// Small pieces the dialogs share: controls named after their rows in the
// language tables, and the row of buttons at the bottom.

#include <QHBoxLayout>
#include <QPushButton>
#include <QString>
#include <initializer_list>

namespace kestron::ui {

// Gives a control the object name its language texts are found by.
template <typename Widget>
Widget* Named(Widget* widget, const char* name) {
  widget->setObjectName(QString::fromLatin1(name));
  return widget;
}

// Buttons aligned to the right, the first one the default.
inline QHBoxLayout* ButtonRow(std::initializer_list<QPushButton*> buttons) {
  auto* row = new QHBoxLayout;
  row->addStretch();
  bool first = true;
  for (QPushButton* button : buttons) {
    if (first) button->setDefault(true);
    first = false;
    row->addWidget(button);
  }
  return row;
}

}  // namespace kestron::ui
