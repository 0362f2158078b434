#pragma once
// The byte counters of the protocol monitor: whole numbers with the
// language's thousands separator.

#include <cstdint>
#include <string>

namespace kestron {

// "1,234,567" in English, "1 234 567" in Hungarian, "1.234.567" in German,
// Serbian and Italian (language codes 1-5).
std::string CounterText(uint64_t value, unsigned language);

}  // namespace kestron
