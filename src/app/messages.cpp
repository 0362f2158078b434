#include "app/messages.h"

namespace kestron {

std::string_view MessageCatalogue::Text(Msg id) const {
  const auto index = static_cast<std::size_t>(id);
  const auto rows = MessageTable();
  if (index >= rows.size()) return {};
  const MessageTexts& row = rows[index];
  switch (language_) {
    case 1:
      return row.hungarian;
    case 3:
      return row.german;
    case 4:
      return row.serbian;
    default:  // 2 English, 5 Italian (no Italian messages) and unknown codes
      return row.english;
  }
}

}  // namespace kestron
