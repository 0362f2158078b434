#include "events/ui/digital_event_window.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QStringDecoder>
#include <QVBoxLayout>
#include <algorithm>

#include "app/ui/oem_text.h"
#include "app/ui/screen_font.h"
#include "app/ui/window_text_apply.h"
#include "events/digital_events.h"
#include "events/event_actions.h"

namespace kestron::ui {
namespace {

const QColor kListText(0, 255, 255);    // aqua
const QColor kListBack(128, 128, 128);  // grey

// A list line joins description texts (channel names, state texts: code
// page 852) with catalogue texts (the request line, "Device was restarted.",
// the page mark: UTF-8). A line that is valid UTF-8 is read as such; the
// code page's letters hardly ever form valid UTF-8 sequences.
QString LineText(const std::string& line) {
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  const QString text = utf8(QByteArrayView(line.data(), static_cast<qsizetype>(line.size())));
  return utf8.hasError() ? FromOem(line) : text;
}

}  // namespace

Tdigesemw::Tdigesemw(DesktopContext& context, QWidget* parent)
    : QWidget(parent),
      context_(context),
      memo_(new QListWidget(this)),
      graphic_(new QPushButton(this)),
      new_events_(new QPushButton(this)) {
  setObjectName(QStringLiteral("Tdigesemw"));
  memo_->setObjectName(QStringLiteral("memo"));
  memo_->setFont(ScreenFont());
  // Lines are longer than the list is wide: they show whole, in one row
  // each, and the horizontal scroll bar reaches their ends.
  memo_->setUniformItemSizes(true);
  memo_->setWordWrap(false);
  memo_->setTextElideMode(Qt::ElideNone);
  memo_->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
  memo_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  memo_->setFixedWidth(kListWidth);
  QPalette palette = memo_->palette();
  palette.setColor(QPalette::Base, kListBack);
  palette.setColor(QPalette::Text, kListText);
  memo_->setPalette(palette);

  graphic_->setObjectName(QStringLiteral("BitBtn1"));
  new_events_->setObjectName(QStringLiteral("BitBtn2"));
  connect(new_events_, &QPushButton::clicked, this, [this] { RequestNewEvents(); });
  connect(graphic_, &QPushButton::clicked, this, [this] {
    if (on_graphic) on_graphic();
  });

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(new_events_);
  buttons->addWidget(graphic_);
  buttons->addStretch();
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(memo_, 1);
  layout->addLayout(buttons);

  // The graphic view needs records to show.
  auto& table = context_.state.events.digital;
  table.graphic_enabled = table.count > 0;
  refresh_token_ = context_.refresh.Add(WindowId::DigitalEvents, [this] { Redraw(); });
  Redraw();
}

Tdigesemw::~Tdigesemw() {
  context_.refresh.Remove(refresh_token_);
  auto& table = context_.state.events.digital;
  table.lines.clear();
  table.window_exists = false;
}

void Tdigesemw::ApplyTexts() {
  const unsigned language = context_.Language();
  ApplyWindowTexts(this, TextWindow::DigitalEvents, language);
  setWindowTitle(FromUtf8(DigitalEventsCaption(context_.state.events.digital.source, language)));
}

void Tdigesemw::Redraw() {
  const auto& table = context_.state.events.digital;
  ApplyTexts();
  memo_->setUpdatesEnabled(false);
  memo_->clear();
  // Every item is as wide as the longest line, so the uniform item size
  // the list measures once fits them all.
  QStringList texts;
  texts.reserve(static_cast<qsizetype>(table.lines.size()));
  int widest = 0;
  const QFontMetrics metrics(memo_->font());
  for (const auto& line : table.lines) {
    texts << LineText(line);
    widest = std::max(widest, metrics.horizontalAdvance(texts.back()));
  }
  const QSize item_size(widest + kCellWidth, kCellHeight);
  for (const QString& text : texts) {
    auto* item = new QListWidgetItem(text, memo_);
    item->setSizeHint(item_size);
  }
  memo_->setUpdatesEnabled(true);
  if (memo_->count() > 0) {
    memo_->setCurrentRow(memo_->count() - 1);
    memo_->scrollToBottom();
  }

  new_events_->setEnabled(!context_.state.desktop.off_line);
  const bool graphic = table.graphic_enabled && table.count > 0;
  graphic_->setEnabled(on_graphic && graphic);
  graphic_->setToolTip(on_graphic ? QString() : FromUtf8(context_.Text(Msg::FunctionNotAvailable)));
}

void Tdigesemw::ListChannelNames() {
  auto& state = context_.state;
  kestron::ListChannelNames(state.events.digital, state.device, state.messages);
  Redraw();
}

void Tdigesemw::ClearWindow() {
  auto& table = context_.state.events.digital;
  table.lines.clear();
  table.count = 0;
  table.graphic_enabled = false;
  table.source = EventSource::None;
  Redraw();
}

void Tdigesemw::RequestNewEvents() {
  if (context_.state.desktop.off_line) return;
  RequestDigitalEvents(context_.state, context_.ui, true);
}

void Tdigesemw::keyPressEvent(QKeyEvent* event) {
  if (event->key() != Qt::Key_Escape) {
    QWidget::keyPressEvent(event);
    return;
  }
  // Inside the main window the frame around this widget is the window.
  if (auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget())) {
    frame->close();
  } else {
    close();
  }
}

void Tdigesemw::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Any resize keeps the window's width.
  if (auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget())) {
    frame->setFixedWidth(kWindowWidth);
  } else {
    setFixedWidth(kWindowWidth);
  }
}

}  // namespace kestron::ui
