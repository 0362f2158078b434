#pragma once
// Bytes from descriptions, devices and files are OEM text (code page 852);
// the catalogue's messages and window texts are UTF-8. Conversion to and from
// Qt's strings happens only here, at the window boundary.

#include <QString>
#include <string>
#include <string_view>

namespace kestron::ui {

QString FromOem(std::string_view bytes);
// Characters without a place in the code page become "?".
std::string ToOem(const QString& text);
QString FromUtf8(std::string_view text);

}  // namespace kestron::ui
