/*
 * Runs the folder selection dialog: a drive box, a tree view on a directory-only file-system
 * model, and a label showing the current folder. The constructor builds and names the controls,
 * applies the design-language texts and opens the tree on the mode's setting. showEvent reapplies
 * the texts in the current language. Choosing a drive or a tree item updates the shown folder. Ok
 * hands the chosen folder to ApplyFolderChoice for the mode, then accepts.
 */
#include "app/ui/folder_dialog.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

#include "app/ui/desktop_context.h"
#include "app/ui/dialog_parts.h"
#include "app/ui/help.h"
#include "app/ui/oem_text.h"
#include "app/ui/window_text_apply.h"

namespace kestron::ui {
namespace {

// The design texts are the Hungarian ones: a language without texts keeps them.
constexpr unsigned kDesignLanguage = 1;

// The rows of the mode's caption and label in the dialog's texts.
const char* ModeSuffix(FolderMode mode) {
  // The suffix picks the "caption…" and "label…" rows in ApplyTexts; a value outside the four
  // modes gives "" and so the bare rows.
  switch (mode) {
    case FolderMode::DeviceDirectory:
      return "Device";
    case FolderMode::Documentation:
      return "Documentation";
    case FolderMode::EventFiles:
      return "Events";
    case FolderMode::ParameterFiles:
      return "Parameters";
  }
  return "";
}

// The folder itself when it exists, else the nearest one above it; the
// home folder when nothing of the path exists.
QString ExistingFolder(const QString& folder) {
  // A relative path is taken against the current folder. Example: "/home/u/missing/deeper" walks
  // up to "/home/u" when that exists. At a root the parent equals the path and the loop stops.
  QString path = folder.isEmpty() ? QString() : QDir::cleanPath(QDir(folder).absolutePath());
  while (!path.isEmpty()) {
    if (QFileInfo(path).isDir()) return path;
    const QString up = QFileInfo(path).absolutePath();
    if (up == path) break;
    path = up;
  }
  return QDir::homePath();
}

// The drive of a folder: the longest drive root it lies under.
QString DriveOf(const QString& folder) {
  QString best;
  for (const QFileInfo& drive : QDir::drives()) {
    const QString root = drive.absolutePath();
    // Case is ignored and the longest matching root wins; with no match the file-system root is
    // used.
    if (folder.startsWith(root, Qt::CaseInsensitive) && root.size() > best.size()) best = root;
  }
  return best.isEmpty() ? QDir::rootPath() : best;
}

}  // namespace

Ttreeselectw::Ttreeselectw(DesktopContext& context, FolderMode mode, QWidget* parent)
    : QDialog(parent),
      context_(context),
      mode_(mode),
      drives_(Named(new QComboBox(this), "driveCombo")),
      tree_(Named(new QTreeView(this), "folderTree")),
      model_(new QFileSystemModel(this)),
      label_(Named(new QLabel(this), "folderLabel")),
      folder_(Named(new QLabel(this), "currentFolder")) {
  setObjectName(QStringLiteral("Ttreeselectw"));
  for (const QFileInfo& drive : QDir::drives()) drives_->addItem(drive.absolutePath());

  // Directories and drives only, without "." and "..", so files never appear in the tree; the
  // empty root path lets the model cover every drive.
  model_->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
  model_->setRootPath(QString());
  tree_->setModel(model_);
  tree_->setHeaderHidden(true);
  // Only the name column stays visible.
  for (int column = 1; column < model_->columnCount(); ++column) tree_->hideColumn(column);
  tree_->setSelectionMode(QAbstractItemView::SingleSelection);
  folder_->setTextInteractionFlags(Qt::TextSelectableByMouse);

  auto* ok = Named(new QPushButton(this), "okButton");
  auto* cancel = Named(new QPushButton(this), "cancelButton");
  auto* help = Named(new QPushButton(this), "helpButton");
  auto* buttons = ButtonRow({ok, cancel, help});

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(label_);
  layout->addWidget(folder_);
  layout->addWidget(drives_);
  layout->addWidget(tree_, 1);
  layout->addLayout(buttons);
  resize(420, 460);

  connect(drives_, &QComboBox::textActivated, this, &Ttreeselectw::ShowDrive);
  connect(tree_->selectionModel(), &QItemSelectionModel::currentChanged, this,
          &Ttreeselectw::ShowFolder);
  connect(ok, &QPushButton::clicked, this, &Ttreeselectw::Ok);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(help, &QPushButton::clicked, this,
          [this] { ShowHelp(QStringLiteral("inst_4"), context_.Language(), this); });

  // The design texts go in first so the controls have text before showEvent applies the current
  // language.
  ApplyTexts(kDesignLanguage);
  SetFolder(QString::fromStdString(FolderOfMode(context_.settings, mode_)));
}

void Ttreeselectw::SetFolder(const QString& folder) {
  const QString existing = ExistingFolder(folder);
  const QString drive = DriveOf(existing);
  // findText gives -1 for a drive not in the box, and max turns that into the first entry.
  drives_->setCurrentIndex(std::max(0, drives_->findText(drive)));
  tree_->setRootIndex(model_->index(drive));
  // The tree shows the drive as its root and the existing folder as current, expanded and scrolled
  // into view.
  const QModelIndex index = model_->index(existing);
  tree_->setCurrentIndex(index);
  tree_->expand(index);
  tree_->scrollTo(index);
  ShowFolder();
}

QString Ttreeselectw::Folder() const {
  const QModelIndex index = tree_->currentIndex();
  // No current item gives "", which Ok treats as no choice.
  return index.isValid() ? QDir::cleanPath(model_->filePath(index)) : QString();
}

void Ttreeselectw::showEvent(QShowEvent* event) {
  // The texts follow the language at each show, so a language changed while the dialog was hidden
  // takes effect.
  ApplyTexts(context_.Language());
  QDialog::showEvent(event);
}

void Ttreeselectw::ApplyTexts(unsigned language) {
  ApplyWindowTexts(this, TextWindow::TreeSelect, language);
  const FolderModeTexts english = FolderModeTextsOf(mode_);
  const QString suffix = QString::fromLatin1(ModeSuffix(mode_));
  // Each row falls back to the mode's English text when the language has none for it.
  const auto text = [&](const QString& row, std::string_view fallback) {
    return WindowTextOr(TextWindow::TreeSelect, row.toLatin1().constData(), language,
                        FromUtf8(fallback));
  };
  setWindowTitle(text(QStringLiteral("caption") + suffix, english.caption));
  label_->setText(text(QStringLiteral("label") + suffix, english.label));
}

void Ttreeselectw::ShowDrive(const QString& drive) {
  tree_->setRootIndex(model_->index(drive));
  tree_->setCurrentIndex(model_->index(drive));
  ShowFolder();
}

void Ttreeselectw::ShowFolder() {
  folder_->setText(QDir::toNativeSeparators(Folder()));
}

void Ttreeselectw::Ok() {
  const QString folder = Folder();
  // Without a current folder, Ok does nothing and the dialog stays open.
  if (folder.isEmpty()) return;
  ApplyFolderChoice(context_.settings, mode_, folder.toStdString());
  accept();
}

}  // namespace kestron::ui
