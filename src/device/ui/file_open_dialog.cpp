/*
 * Builds the open dialog for data files: a single-selection list of file descriptions above
 * read-only name and date fields. Every show relists the kind's folder for the selected device
 * type in the current language and clears any earlier choice. Selecting a row records its index in
 * chosen_ and fills the two fields, and the dialog accepts only once a row is chosen. FilePath
 * joins the kind's folder with the chosen entry's file name, and returns an empty string when no
 * valid row is chosen.
 */
#include "device/ui/file_open_dialog.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/ui/desktop_context.h"
#include "app/ui/dialog_parts.h"
#include "app/ui/help.h"
#include "app/ui/oem_text.h"
#include "app/ui/window_text_apply.h"
#include "device/data_file_commands.h"
#include "device/file_names.h"

namespace kestron::ui {
namespace {

// The design texts are the Hungarian ones: a language without texts keeps them.
constexpr unsigned kDesignLanguage = 1;

QLineEdit* ReadOnlyField(const char* name, QWidget* parent) {
  auto* field = Named(new QLineEdit(parent), name);
  field->setReadOnly(true);
  return field;
}

}  // namespace

TfileLoadw::TfileLoadw(DesktopContext& context, DataFileKind kind, QWidget* parent)
    : QDialog(parent),
      context_(context),
      kind_(kind),
      list_(Named(new QListWidget(this), "fileList")),
      name_(ReadOnlyField("fileNameEdit", this)),
      date_(ReadOnlyField("dateEdit", this)) {
  setObjectName(QStringLiteral("TfileLoadw"));
  list_->setSelectionMode(QAbstractItemView::SingleSelection);

  auto* fields = new QFormLayout;
  fields->addRow(Named(new QLabel(this), "fileNameLabel"), name_);
  fields->addRow(Named(new QLabel(this), "dateLabel"), date_);

  auto* open = Named(new QPushButton(this), "openButton");
  auto* cancel = Named(new QPushButton(this), "cancelButton");
  auto* help = Named(new QPushButton(this), "helpButton");
  auto* buttons = ButtonRow({open, cancel, help});

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(list_);
  layout->addLayout(fields);
  layout->addLayout(buttons);
  resize(480, 360);

  connect(list_, &QListWidget::currentRowChanged, this, &TfileLoadw::Choose);
  // Choose is called directly because double clicking the row that is already current emits no row
  // change, and Open needs chosen_ set to that row.
  connect(list_, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
    Choose(list_->row(item));
    Open();
  });
  connect(open, &QPushButton::clicked, this, &TfileLoadw::Open);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(help, &QPushButton::clicked, this,
          [this] { ShowHelp(FromUtf8(DataFileHelpTopic(kind_)), context_.Language(), this); });
  // Texts are set in the design language here so that every control has one before the first show;
  // showEvent then lays the current language over them.
  ApplyWindowTexts(this, TextWindow::FileOpen, kDesignLanguage);
}

std::string TfileLoadw::FilePath() const {
  // Covers both -1, which means nothing was chosen, and an index past the end of entries_; either
  // case yields an empty path.
  if (chosen_ < 0 || static_cast<size_t>(chosen_) >= entries_.size()) return {};
  return PathInDirectory(DataFileDirectory(context_.settings, kind_),
                         entries_[static_cast<size_t>(chosen_)].file_name);
}

void TfileLoadw::showEvent(QShowEvent* event) {
  ApplyWindowTexts(this, TextWindow::FileOpen, context_.Language());
  Fill();
  QDialog::showEvent(event);
}

void TfileLoadw::Fill() {
  entries_ = ListDataFiles(DataFileDirectory(context_.settings, kind_), kind_,
                           context_.state.desktop.selected.type_name, context_.Language());
  chosen_ = -1;
  // Signals are blocked while entries_ already holds the new list and the widget is cleared and
  // refilled, so no row change reaches Choose; chosen_ stays -1 and the name and date fields stay
  // empty until the user picks a row.
  list_->blockSignals(true);
  list_->clear();
  for (const DataFileEntry& entry : entries_) list_->addItem(FromOem(entry.description));
  list_->setCurrentRow(-1);
  list_->blockSignals(false);
  name_->clear();
  date_->clear();
}

void TfileLoadw::Choose(int row) {
  if (row < 0 || static_cast<size_t>(row) >= entries_.size()) return;
  chosen_ = row;
  const DataFileEntry& entry = entries_[static_cast<size_t>(row)];
  name_->setText(QString::fromStdString(entry.file_name));
  date_->setText(FromUtf8(entry.time_stamp));
}

void TfileLoadw::Open() {
  // Without a choice the open button does nothing and the dialog stays open.
  if (chosen_ < 0) return;
  accept();
}

}  // namespace kestron::ui
