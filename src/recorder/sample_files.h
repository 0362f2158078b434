#pragma once
// The sample files of a recording: the ".zav" file and its continuation
// files "z01" to "z09", 4680 samples each, with a range per channel that
// channels of one unit share.

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "recorder/recording.h"

namespace kestron {

inline constexpr uint32_t kSamplesPerFile = 4680;
inline constexpr size_t kMaxSampleFiles = 10;
inline constexpr size_t kSampleFileHeaderSize = 86;
inline constexpr size_t kChannelRecordSize = 97;
inline constexpr size_t kPointSize = 12;

// Files needed for S samples: S / 4680 rounded up, at least 1, at most 10.
size_t SampleFileCount(uint32_t samples);

// File 1 is the chosen name; the others are its base (the file name up to
// and including its first ".", or the whole name) followed by "z01".."z09".
std::vector<std::string> SampleFileNames(const std::string& chosen, size_t count);

// Per analog channel: the largest absolute value over all samples, then the
// largest of its unit group (A, kV, kA, V by the unit's first letters,
// case-insensitively); channels of other units keep their own.
std::vector<double> RangeBases(const Recording& recording);

// The bytes of one sample file holding the given work file samples (in time
// order): header, analog sections, digital sections.
std::string SampleFileImage(const Recording& recording, const std::vector<double>& bases,
                            std::span<const uint32_t> samples);

// The time order split into the files' shares (at most 10 files).
std::vector<std::vector<uint32_t>> SampleFileShares(const DownloadHeader& header);

// Line 1 the analog channel count; then per sample in time order the raw
// values, each followed by a blank; CR LF line ends.
std::string TextExport(const Recording& recording);

}  // namespace kestron
