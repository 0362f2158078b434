#include "app/ui/screen_font.h"

#include <QCoreApplication>
#include <QDir>
#include <QFontDatabase>
#include <QFontMetricsF>

namespace kestron::ui {
namespace {

// The family loaded from the font file; kept per process like the font
// database itself, so the screens of every window share it.
QString& LoadedFamily() {
  static QString family;
  return family;
}

}  // namespace

bool LoadScreenFont(const QString& path) {
  const int id = QFontDatabase::addApplicationFont(path);
  if (id < 0) return false;
  const QStringList families = QFontDatabase::applicationFontFamilies(id);
  if (families.isEmpty()) return false;
  LoadedFamily() = families.front();
  return true;
}

QString ScreenFontPath() {
  const QByteArray over = qgetenv("KESTRON_FONT");
  if (!over.isEmpty()) return QString::fromLocal8Bit(over);
  return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("kestronw.ttf"));
}

QFont ScreenFont() {
  QFont font = LoadedFamily().isEmpty() ? QFontDatabase::systemFont(QFontDatabase::FixedFont)
                                        : QFont(LoadedFamily());
  font.setFixedPitch(true);
  font.setStyleHint(QFont::TypeWriter);
  font.setPixelSize(kCellHeight);
  const qreal advance = QFontMetricsF(font).horizontalAdvance(QLatin1Char('M'));
  if (advance > 0) font.setLetterSpacing(QFont::AbsoluteSpacing, kCellWidth - advance);
  return font;
}

}  // namespace kestron::ui
