// The protocol monitor's "Device control" page: restart and software upload
// mode, each after its warning.

#include <QCheckBox>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/ui/dialog_parts.h"
#include "monitor/ui/protocol_monitor_window.h"

namespace kestron::ui {

// Builds the control page. Both boxes start checked. Only the close box is mirrored into the
// maintenance state; the open box is read at the moment the upload button is clicked.
QWidget* Tprotow::BuildControlPage() {
  auto* page = new QWidget(this);
  restart_ = Named(new QPushButton(QStringLiteral("Restart device"), page), "BitBtn3");
  upload_ = Named(new QPushButton(QStringLiteral("Enter to software upload mode"), page), "BitBtn4");
  open_port_ = Named(new QCheckBox(QStringLiteral("Open com port before execute"), page), "CheckBox2");
  close_port_ =
      Named(new QCheckBox(QStringLiteral("Close com port after execute"), page), "CheckBox3");
  open_port_->setChecked(true);
  close_port_->setChecked(true);
  // The toggled connection below does not exist yet when the box is checked, so the state is set
  // here by hand to match the box. From then on the handler keeps the two in step.
  ctx_.state.maintenance.close_port_after_upload = true;

  connect(restart_, &QPushButton::clicked, this,
          [this] { RequestDeviceRestart(ctx_.state, ctx_.ui); });
  // Each click passes the open box's current state and the pause hook through to
  // RequestUploadMode.
  connect(upload_, &QPushButton::clicked, this, [this] {
    RequestUploadMode(ctx_.state, ctx_.ui, open_port_->isChecked(), hooks_.pause);
  });
  connect(close_port_, &QCheckBox::toggled, this,
          [this](bool on) { ctx_.state.maintenance.close_port_after_upload = on; });

  auto* layout = new QVBoxLayout(page);
  layout->addWidget(restart_);
  layout->addSpacing(12);
  layout->addWidget(upload_);
  layout->addWidget(open_port_);
  layout->addWidget(close_port_);
  layout->addStretch();
  return page;
}

}  // namespace kestron::ui
