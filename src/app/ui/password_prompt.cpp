/*
 * Builds the password dialog in code: a label, a masked line edit holding the preset, and OK and
 * Cancel buttons wired to accept and reject. Text reads the edit after exec returns. The object
 * names Tpasswf, Label1 and Edit1 let other code find the widgets by name.
 */
#include "app/ui/password_prompt.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace kestron::ui {

// The edit is created in the initialiser with the dialog as parent, so Edit() is usable as soon as
// construction ends.
Tpasswf::Tpasswf(const QString& caption, const QString& prompt, const QString& preset,
                 QWidget* parent)
    : QDialog(parent), edit_(new QLineEdit(this)) {
  setObjectName(QStringLiteral("Tpasswf"));
  setWindowTitle(caption);
  auto* layout = new QVBoxLayout(this);
  auto* label = new QLabel(prompt, this);
  label->setObjectName(QStringLiteral("Label1"));
  layout->addWidget(label);
  edit_->setObjectName(QStringLiteral("Edit1"));
  edit_->setEchoMode(QLineEdit::Password);
  edit_->setText(preset);
  edit_->selectAll();
  layout->addWidget(edit_);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
  setMinimumWidth(300);
}

QString Tpasswf::Text() const {
  return edit_->text();
}

}  // namespace kestron::ui
