/*
 * Builds the save dialog for data files: an editable name, a read-only field that shows the kind's
 * extension, and a description field capped at the header's size. Save silently ignores a blank
 * name, reports a name with a folder separator as a file that cannot be opened, and asks before
 * overwriting an existing file. Only after these checks does the dialog accept. FilePath builds
 * the full name from the kind's folder, the typed name and the kind, and Description converts the
 * description text to OEM bytes. Texts are applied in the design language at construction and in
 * the current language on every show.
 */
#include "device/ui/file_save_dialog.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <filesystem>

#include "app/ui/desktop_context.h"
#include "app/ui/dialog_parts.h"
#include "app/ui/help.h"
#include "app/ui/oem_text.h"
#include "app/ui/window_text_apply.h"
#include "device/data_file_commands.h"

namespace kestron::ui {
namespace {

// The design texts are the Hungarian ones: a language without texts keeps them.
constexpr unsigned kDesignLanguage = 1;

// A name with a folder separator would write outside the kind's folder.
bool PlainFileName(const QString& name) {
  return !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'));
}

}  // namespace

TfileSaveW::TfileSaveW(DesktopContext& context, DataFileKind kind, QWidget* parent)
    : QDialog(parent),
      context_(context),
      kind_(kind),
      name_(Named(new QLineEdit(this), "fileNameEdit")),
      info_(Named(new QLineEdit(this), "extraInfoEdit")),
      extension_(Named(new QLineEdit(this), "extensionEdit")) {
  setObjectName(QStringLiteral("TfileSaveW"));
  // The header keeps 80 bytes of description.
  info_->setMaxLength(static_cast<int>(kHeaderDescriptionSize));
  extension_->setReadOnly(true);
  // Without focus, Tab moves only between the name and the description.
  extension_->setFocusPolicy(Qt::NoFocus);
  extension_->setText(QLatin1Char('.') + FromUtf8(DataFileExtension(kind)));
  extension_->setMaximumWidth(60);

  auto* name_label = Named(new QLabel(this), "fileNameLabel");
  name_label->setBuddy(name_);
  auto* info_label = Named(new QLabel(this), "extraInfoLabel");
  info_label->setBuddy(info_);
  auto* fields = new QGridLayout;
  // The labels span both columns; the name and the fixed extension share row 1, so the extension
  // reads as the end of the name.
  fields->addWidget(name_label, 0, 0, 1, 2);
  fields->addWidget(name_, 1, 0);
  fields->addWidget(extension_, 1, 1);
  fields->addWidget(info_label, 2, 0, 1, 2);
  fields->addWidget(info_, 3, 0, 1, 2);

  auto* save = Named(new QPushButton(this), "saveButton");
  auto* cancel = Named(new QPushButton(this), "cancelButton");
  auto* help = Named(new QPushButton(this), "helpButton");
  auto* buttons = ButtonRow({save, cancel, help});

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(fields);
  layout->addLayout(buttons);
  setMinimumWidth(420);

  connect(save, &QPushButton::clicked, this, &TfileSaveW::Save);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(help, &QPushButton::clicked, this,
          [this] { ShowHelp(FromUtf8(DataFileHelpTopic(kind_)), context_.Language(), this); });
  ApplyTexts(kDesignLanguage);
}

void TfileSaveW::SetName(const QString& name) {
  name_->setText(name);
}

std::string TfileSaveW::FilePath() const {
  return DataFilePath(DataFileDirectory(context_.settings, kind_), name_->text().toStdString(),
                      kind_);
}

std::string TfileSaveW::Description() const {
  return ToOem(info_->text());
}

void TfileSaveW::showEvent(QShowEvent* event) {
  ApplyTexts(context_.Language());
  name_->setFocus();
  QDialog::showEvent(event);
}

void TfileSaveW::ApplyTexts(unsigned language) {
  // The parameter texts come second, so where both sets give a control a text, the parameter text
  // is the one that stays.
  ApplyWindowTexts(this, TextWindow::FileSave, language);
  // Parameters have a title of their own.
  if (kind_ == DataFileKind::Parameters) {
    ApplyWindowTexts(this, TextWindow::WriteParametersToFile, language);
  }
}

void TfileSaveW::Save() {
  // A name of only spaces is treated as empty: nothing happens and the dialog stays open.
  if (name_->text().trimmed().isEmpty()) return;
  // The path is built before the separator check so that the error message shows the full name
  // that would have been written.
  const std::string path = FilePath();
  if (!PlainFileName(name_->text())) {
    context_.ui.Message(std::string(context_.Text(Msg::FileCannotOpen)) + path, MsgKind::Error,
                        MsgButtons::Ok);
    return;
  }
  // With the error_code overload, a failure while checking counts as the file not existing, so the
  // save goes ahead without asking.
  std::error_code error;
  if (std::filesystem::exists(path, error)) {
    const std::string question =
        path + " : " + std::string(context_.Text(Msg::FileExistsOverwrite));
    // Any answer other than Yes returns without accepting, which leaves the dialog open for
    // another name.
    if (context_.ui.Message(question, MsgKind::Confirmation, MsgButtons::YesNo) != MsgAnswer::Yes) {
      return;
    }
  }
  accept();
}

}  // namespace kestron::ui
