#pragma once
// Dialogs as wide as their titles: a window manager cuts a caption that is
// wider than its window ("Select device and station code" over a few spin
// boxes). Installed on the application, it widens every dialog when it is
// shown and when its title changes. Message boxes size themselves.

#include <QObject>
#include <QString>

namespace kestron::ui {

class DialogTitleFit : public QObject {
 public:
  using QObject::QObject;

  // The width a window needs to show the title whole: the text in the
  // title-bar font and room for the icon and the frame's buttons.
  static int TitleWidth(const QString& title);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace kestron::ui
