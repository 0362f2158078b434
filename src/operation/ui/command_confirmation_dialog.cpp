/*
 * A modal yes/no dialog that shows a control's name between two fixed texts, ending accepted on
 * Yes and rejected on No. The design-language texts are applied when it is built, and the current
 * language's over them on every show, so an entry the language lacks keeps its design text.
 */
#include "operation/ui/command_confirmation_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/ui/screen_font.h"
#include "app/ui/window_text_apply.h"

namespace kestron::ui {
namespace {

// The design texts are the Hungarian ones; a language without texts keeps them.
constexpr unsigned kDesignLanguage = 1;

}  // namespace

// Only the title hint is set on top of CustomizeWindowHint, so the frame shows a title without its
// default buttons and the answer goes through Yes or No.
Tcommandw::Tcommandw(unsigned language, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      language_(language),
      cname_(new QLabel(QStringLiteral("????????"), this)),
      yes_(new QPushButton(this)),
      no_(new QPushButton(this)) {
  setObjectName(QStringLiteral("Tcommandw"));
  setModal(true);
  auto* layout = new QVBoxLayout(this);
  auto* label1 = new QLabel(this);
  label1->setObjectName(QStringLiteral("Label1"));
  layout->addWidget(label1);
  cname_->setObjectName(QStringLiteral("cname"));
  cname_->setFont(ScreenFont());
  cname_->setAlignment(Qt::AlignCenter);
  // Plain text, so characters in a control name are never read as markup.
  cname_->setTextFormat(Qt::PlainText);
  layout->addWidget(cname_);
  auto* label2 = new QLabel(this);
  label2->setObjectName(QStringLiteral("Label2"));
  layout->addWidget(label2);

  yes_->setObjectName(QStringLiteral("BitBtn1"));
  no_->setObjectName(QStringLiteral("BitBtn2"));
  // Yes never becomes the default on focus while No is the default, so Enter answers No.
  yes_->setAutoDefault(false);
  no_->setDefault(true);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(yes_);
  buttons->addWidget(no_);
  buttons->addStretch();
  layout->addLayout(buttons);
  connect(yes_, &QPushButton::clicked, this, &QDialog::accept);
  connect(no_, &QPushButton::clicked, this, &QDialog::reject);

  ApplyWindowTexts(this, TextWindow::ControlConfirm, kDesignLanguage);
}

void Tcommandw::SetCommandName(const QString& name) {
  cname_->setText(name);
}

void Tcommandw::showEvent(QShowEvent* event) {
  ApplyWindowTexts(this, TextWindow::ControlConfirm, language_);
  QDialog::showEvent(event);
  // Set after the base show has run, so No holds the focus once the dialog appears.
  no_->setFocus(Qt::OtherFocusReason);
}

}  // namespace kestron::ui
