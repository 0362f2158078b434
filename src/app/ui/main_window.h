#pragma once
// The program's main frame. For now an empty multiple-document window; the
// menus, tool bar and status bar come with the windows that use them.

#include <QMainWindow>

class QMdiArea;

namespace kestron::ui {

class Tmainform : public QMainWindow {
  Q_OBJECT

 public:
  explicit Tmainform(QWidget* parent = nullptr);

 private:
  QMdiArea* mdi_;
};

}  // namespace kestron::ui
