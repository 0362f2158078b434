/*
 * Builds and runs the disturbance recorder dialog. The constructor lays out a status line, the
 * recording list, the output-kind radio group with the COMTRADE form combo, a hidden progress
 * panel and the button row, then connects them to slots. On first showing, Activate waits for the
 * communication engine to go idle and asks the RecorderSession to check and list the device's
 * recordings; the session reports back through the RecorderPanel overrides. Download turns the
 * selected row, output kind and COMTRADE form into an OutputChoice for the session; last_file_
 * then enables Evaluation and gives the folder remembered when the dialog closes.
 */
#include "recorder/ui/recorder_dialog.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTimer>
#include <QVBoxLayout>

#include "app/ui/help.h"
#include "app/ui/oem_text.h"
#include "app/ui/window_text_apply.h"
#include "link/comm_thread.h"

namespace kestron::ui {
namespace {

// Milliseconds between a failed check in Activate and the dialog rejecting itself.
constexpr int kCloseDelayMs = 50;
// Step in milliseconds of Activate's wait loop while the engine's comm_state is not 0.
constexpr int kIdleStepMs = 50;

// "Zav file [*.zav]|*.zav" as a Qt filter: "Zav file [*.zav] (*.zav)".
QString QtFilter(const QString& filter) {
  // A filter without exactly one '|' is returned unchanged; semicolons in the pattern part become
  // spaces, so "*.cfg;*.cff" turns into "(*.cfg *.cff)".
  const auto parts = filter.split(QLatin1Char('|'));
  if (parts.size() != 2) return filter;
  return parts[0] + QStringLiteral(" (") + QString(parts[1]).replace(QLatin1Char(';'), QLatin1Char(' ')) +
         QStringLiteral(")");
}

// The COMTRADE forms the output choice offers, in the combo box's order.
const ComtradeOptions kComtradeForms[] = {
    {1999, false, false}, {1999, true, false}, {2013, false, false},
    {2013, true, false},  {2013, false, true}, {2013, true, true},
};
// Labels for comtrade_format_, indexed alike with kComtradeForms; Download clamps the combo index
// to 0..5 to pick the form, so both arrays must keep six entries in the same order.
const char* const kComtradeFormNames[] = {"1999 ASCII",       "1999 BINARY",
                                          "2013 ASCII",       "2013 BINARY",
                                          "2013 ASCII (.cff)", "2013 BINARY (.cff)"};

}  // namespace

Tzavlekf::Tzavlekf(DesktopContext& ctx, TCommThread& engine, const SettingsEnvironment& env,
                   QWidget* parent)
    : QDialog(parent), ctx_(ctx), env_(env) {
  setObjectName(QStringLiteral("Tzavlekf"));
  // The session gets this dialog as its RecorderPanel; the base is private, so the conversion is
  // done here inside a member where it is accessible.
  session_ = std::make_unique<RecorderSession>(ctx.state, engine, ctx.ui,
                                               static_cast<RecorderPanel&>(*this));
  LoadRecorderFolders(ctx.store, env, ctx.settings);

  auto* layout = new QVBoxLayout(this);
  status_ = new QLabel(this);
  status_->setObjectName(QStringLiteral("statusLabel"));
  layout->addWidget(status_);
  auto* records = new QLabel(this);
  records->setObjectName(QStringLiteral("recordsLabel"));
  layout->addWidget(records);
  list_ = new QListWidget(this);
  list_->setObjectName(QStringLiteral("ListBox1"));
  list_->setFont(QFont(QStringLiteral("Monospace")));
  list_->setMinimumSize(360, 220);
  layout->addWidget(list_);

  output_group_ = new QGroupBox(this);
  output_group_->setObjectName(QStringLiteral("outputKindGroup"));
  auto* group_layout = new QVBoxLayout(output_group_);
  output_kind_ = new QButtonGroup(this);
  int id = 0;
  // Button ids 0, 1, 2 follow this order; Download casts the id to OutputKind and UpdateButtons
  // treats id 2 as COMTRADE.
  for (const char* name : {"zavFileItem", "textFileItem", "comtradeItem"}) {
    auto* item = new QRadioButton(output_group_);
    item->setObjectName(QString::fromLatin1(name));
    output_kind_->addButton(item, id++);
    group_layout->addWidget(item);
  }
  // Sample file output starts checked, so checkedId() starts at 0.
  output_kind_->button(0)->setChecked(true);
  comtrade_format_ = new QComboBox(output_group_);
  comtrade_format_->setObjectName(QStringLiteral("comtradeFormat"));
  for (const char* name : kComtradeFormNames) comtrade_format_->addItem(QString::fromLatin1(name));
  group_layout->addWidget(comtrade_format_);
  layout->addWidget(output_group_);

  panel_ = new QFrame(this);
  panel_->setObjectName(QStringLiteral("progressPanel"));
  panel_->setFrameShape(QFrame::StyledPanel);
  auto* panel_layout = new QVBoxLayout(panel_);
  panel_title_ = new QLabel(panel_);
  panel_file_ = new QLabel(panel_);
  panel_text_ = new QLabel(panel_);
  panel_text_->setObjectName(QStringLiteral("panelText"));
  progress_ = new QProgressBar(panel_);
  progress_->setObjectName(QStringLiteral("ProgressBar1"));
  cancel_ = new QPushButton(panel_);
  cancel_->setObjectName(QStringLiteral("BitBtn2"));
  for (QWidget* w : std::initializer_list<QWidget*>{panel_title_, panel_file_, panel_text_,
                                                    progress_, cancel_}) {
    panel_layout->addWidget(w);
  }
  // The progress panel stays hidden until BeginDownload shows it.
  panel_->hide();
  layout->addWidget(panel_);

  auto* buttons = new QHBoxLayout;
  const auto button = [this, buttons](const char* name) {
    auto* b = new QPushButton(this);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    buttons->addWidget(b);
    return b;
  };
  download_ = button("BitBtn1");
  delete_ = button("MintTorl");
  search_ = button("Kiertsoft");
  evaluate_ = button("Kiert");
  help_ = button("helpButton");
  close_ = button("closeButton");
  layout->addLayout(buttons);

  ApplyWindowTexts(this, TextWindow::Recorder, ctx.Language());

  connect(download_, &QPushButton::clicked, this, &Tzavlekf::Download);
  // Double-clicking a row downloads it just as the Download button does.
  connect(list_, &QListWidget::itemDoubleClicked, this, [this] { Download(); });
  connect(list_, &QListWidget::currentRowChanged, this, [this] { UpdateButtons(); });
  connect(delete_, &QPushButton::clicked, this, &Tzavlekf::DeleteAll);
  connect(search_, &QPushButton::clicked, this, &Tzavlekf::SearchProgram);
  connect(evaluate_, &QPushButton::clicked, this, &Tzavlekf::StartEvaluation);
  // Cancel is only forwarded to the session, which runs the download.
  connect(cancel_, &QPushButton::clicked, this, [this] { session_->Cancel(); });
  connect(close_, &QPushButton::clicked, this, &QDialog::reject);
  connect(help_, &QPushButton::clicked, this,
          [this] { ShowHelp(QStringLiteral("zav_lek"), ctx_.Language(), this); });
  connect(output_kind_, &QButtonGroup::idClicked, this, [this] { UpdateButtons(); });

  // Default save dialog: its filter text comes from the window text table by output kind, and the
  // matching suffix is added when the user types none.
  choose_file = [this](OutputKind kind, const QString& folder) {
    const char* filter = kind == OutputKind::Zav    ? "zavFilter"
                         : kind == OutputKind::Text ? "textFilter"
                                                    : "comtradeFilter";
    const QString suffix = kind == OutputKind::Zav    ? QStringLiteral("zav")
                           : kind == OutputKind::Text ? QStringLiteral("txt")
                                                      : QStringLiteral("cfg");
    QFileDialog dialog(this, QString(), folder, QtFilter(WindowTextOf(filter)));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(suffix);
    // An empty string means cancelled, which Download treats as no download.
    return dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()
               ? dialog.selectedFiles().first()
               : QString();
  };
  start_program = [](const QString& program, const QStringList& args, const QString& folder) {
    // startDetached lets the started program outlive this dialog; the bool says whether it
    // launched.
    return QProcess::startDetached(program, args, folder);
  };
  // Initial state: Download and Delete stay off until the session has a list, Evaluation until
  // last_file_ is set.
  UpdateButtons();
}

Tzavlekf::~Tzavlekf() = default;

QString Tzavlekf::Text(Msg id) const { return FromUtf8(ctx_.Text(id)); }

QString Tzavlekf::WindowTextOf(const char* control) const {
  return WindowTextOr(TextWindow::Recorder, control, ctx_.Language(), QString());
}

void Tzavlekf::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // activated_ makes the check run once; the zero-delay timer lets the dialog appear before
  // Activate's blocking wait.
  if (!activated_) {
    activated_ = true;
    QTimer::singleShot(0, this, &Tzavlekf::Activate);
  }
}

void Tzavlekf::Activate() {
  // Set here too, so a direct call keeps a later showEvent from scheduling a second check.
  activated_ = true;
  status_->setText(Text(Msg::WaitingForPreviousComm));
  while (ctx_.state.engine.comm_state != 0) ctx_.ui.Wait(kIdleStepMs);
  // Any outcome but Listed closes the dialog.
  if (session_->Check() != CheckOutcome::Listed) {
    // The dialog closes itself a moment later, as cancelled.
    QTimer::singleShot(kCloseDelayMs, this, &QDialog::reject);
    return;
  }
  status_->clear();
  UpdateButtons();
}

void Tzavlekf::done(int result) {
  // The folder of the last saved file is offered next time.
  if (!last_file_.isEmpty()) {
    // Stored with native separators, e.g. "/data/rec/a.zav" gives "/data/rec".
    ctx_.settings.felvetel_directory = QDir::toNativeSeparators(QFileInfo(last_file_).absolutePath()).toStdString();
  }
  SaveRecorderFolders(ctx_.store, ctx_.settings);
  // Clears the rows so a reused dialog shows nothing stale.
  list_->clear();
  QDialog::done(result);
}

void Tzavlekf::UpdateButtons() {
  const bool listed = session_->Listed();
  // Download needs a listed session and a selected row; Delete needs only the listed session.
  download_->setEnabled(listed && list_->currentRow() >= 0);
  delete_->setEnabled(listed);
  evaluate_->setEnabled(!last_file_.isEmpty());
  // The form combo only matters for id 2, the COMTRADE button.
  comtrade_format_->setEnabled(output_kind_->checkedId() == 2);
}

void Tzavlekf::ShowStatus(std::string_view text) { status_->setText(FromUtf8(text)); }

void Tzavlekf::BeginDownload(const std::string& file_name) {
  panel_title_->setText(Text(Msg::RecordQueryInProgress));
  panel_file_->setText(Text(Msg::FileNameLabel) + QString::fromStdString(file_name));
  panel_text_->clear();
  progress_->setValue(0);
  panel_->show();
  for (QWidget* w : std::initializer_list<QWidget*>{close_, help_, search_}) w->setEnabled(false);
  // During a download the list and output choice are hidden so the panel takes their place; Close,
  // Help and Search stay visible but inactive.
  for (QWidget* w : std::initializer_list<QWidget*>{output_group_, evaluate_, list_}) w->hide();
  download_->setEnabled(false);
  delete_->setEnabled(false);
}

void Tzavlekf::EndDownload() {
  panel_->hide();
  for (QWidget* w : std::initializer_list<QWidget*>{close_, help_, search_}) w->setEnabled(true);
  for (QWidget* w : std::initializer_list<QWidget*>{output_group_, evaluate_, list_}) w->show();
  UpdateButtons();
}

void Tzavlekf::ShowPanelText(std::string_view text) { panel_text_->setText(FromUtf8(text)); }

// A maximum of 0 or less becomes 1, because a 0..0 range makes QProgressBar show a busy indicator.
void Tzavlekf::SetProgressMaximum(int value) { progress_->setRange(0, std::max(value, 1)); }

void Tzavlekf::SetProgressPosition(int value) { progress_->setValue(value); }

void Tzavlekf::ListChanged() {
  // The selected row is remembered and restored after refilling if it still exists.
  const int row = list_->currentRow();
  list_->clear();
  for (const auto& entry : session_->Entries()) {
    // The acknowledged mark is the check sign of the device's character set.
    const bool acknowledged = !entry.line.empty() && entry.line[0] == '\xFB';
    // The marker byte is replaced by a check sign and the rest of the line is decoded with
    // FromOem.
    list_->addItem(acknowledged ? QString(QChar(0x221A)) + FromOem(entry.line.substr(1))
                                : FromOem(entry.line));
  }
  if (row >= 0 && row < list_->count()) list_->setCurrentRow(row);
  UpdateButtons();
}

void Tzavlekf::Download() {
  const int row = list_->currentRow();
  if (!session_->Listed() || row < 0) return;
  OutputChoice choice;
  // max with 0 maps an unchecked group (-1) to sample file output.
  choice.kind = static_cast<OutputKind>(std::max(output_kind_->checkedId(), 0));
  const Msg question = choice.kind == OutputKind::Zav    ? Msg::SaveZavConfirm
                       : choice.kind == OutputKind::Text ? Msg::SaveTxtConfirm
                                                         : Msg::SaveComtradeConfirm;
  // Any answer but Yes aborts before the save dialog opens.
  if (ctx_.ui.Message(ctx_.Text(question), MsgKind::Confirmation, MsgButtons::YesNo) !=
      MsgAnswer::Yes) {
    return;
  }
  const QString path =
      choose_file(choice.kind, QString::fromStdString(ctx_.settings.felvetel_directory));
  if (path.isEmpty()) return;
  choice.path = path.toStdString();
  // The COMTRADE form goes into the choice whatever the output kind.
  choice.comtrade = kComtradeForms[std::clamp(comtrade_format_->currentIndex(), 0, 5)];
  // last_file_ takes the chosen path even when the download is not Saved; on Saved it becomes the
  // first file the session reports, which may differ from the chosen path.
  last_file_ = path;
  if (session_->Download(static_cast<size_t>(row), choice) == DownloadOutcome::Saved &&
      !session_->SavedFiles().empty()) {
    last_file_ = QString::fromStdString(session_->SavedFiles().front());
  }
  UpdateButtons();
}

void Tzavlekf::DeleteAll() {
  session_->DeleteAll();
  UpdateButtons();
}

// Search order: the program stored in settings if it is an executable file, then kestronview
// beside the application, then under tools two folders up, then on PATH; if none is found the bare
// name is returned for the process start to resolve.
QString Tzavlekf::EvaluationProgram() const {
  const QFileInfo chosen(QString::fromStdString(ctx_.settings.morvel_directory));
  if (chosen.isFile() && chosen.isExecutable()) return chosen.absoluteFilePath();
  // The waveform viewer that comes with the program.
  const QString beside = QCoreApplication::applicationDirPath() + QStringLiteral("/kestronview");
  if (QFileInfo(beside).isExecutable()) return beside;
  const QString in_tools =
      QCoreApplication::applicationDirPath() + QStringLiteral("/../../tools/kestronview");
  if (QFileInfo(in_tools).isExecutable()) return QFileInfo(in_tools).absoluteFilePath();
  const QString on_path = QStandardPaths::findExecutable(QStringLiteral("kestronview"));
  return on_path.isEmpty() ? QStringLiteral("kestronview") : on_path;
}

void Tzavlekf::SearchProgram() {
  const QFileInfo current(QString::fromStdString(ctx_.settings.morvel_directory));
  // The open dialog starts in the stored path when it is a folder, otherwise in the folder that
  // contains it.
  const QString folder = current.isDir() ? current.absoluteFilePath() : current.absolutePath();
  const QString chosen = QFileDialog::getOpenFileName(this, QString(), folder);
  // Cancelling leaves the stored program unchanged.
  if (!chosen.isEmpty()) ctx_.settings.morvel_directory = chosen.toStdString();
}

void Tzavlekf::StartEvaluation() {
  if (last_file_.isEmpty()) return;
  // The program gets the file's name; it runs in the file's folder.
  const QFileInfo file(last_file_);
  // Only the file name is passed because the working folder is the file's own, e.g.
  // /data/rec/a.cfg runs with argument a.cfg in /data/rec; whether it started is not checked.
  start_program(EvaluationProgram(), {file.fileName()}, file.absolutePath());
}

}  // namespace kestron::ui
