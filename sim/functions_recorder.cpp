// The relay side of the disturbance recorder: the check, configuration,
// list, selection with its data blocks and header, acknowledgement and
// deletion of all recordings.

#include <algorithm>

#include "link/frame.h"
#include "sim/record_packing.h"
#include "sim/sim_bus.h"

namespace kestron::sim {
namespace {

// Answers the recorder commands of a simulated relay, and every function code registered here is
// wrapped so that a relay whose recorder is absent stays silent. Check, configuration and list
// answer at once with a payload that starts with its length. Select, acknowledge and delete answer
// the command with nothing and arm the bus for a second data frame, which SelectFrame,
// AcknowledgeFrame or DeleteFrame parses once enough bytes are in. A successful selection stores
// the recording's index in the recorder state and arms BlockRequest, which re-arms itself on every
// frame it takes, so each block request is served from that stored selection.
constexpr uint8_t kCheck = 0x40;
constexpr uint8_t kConfig = 0x41;
constexpr uint8_t kList = 0x42;
constexpr uint8_t kSelect = 0x43;
constexpr uint8_t kAcknowledge = 0x44;
constexpr uint8_t kDelete = 0x45;
constexpr uint16_t kHeaderBlock = 0xFFFE;
constexpr size_t kBlockSize = 256;

// A framed answer whose data starts with its 16-bit length.
std::vector<uint8_t> LengthFramed(SimContext& c, uint8_t function,
                                  const std::vector<uint8_t>& payload) {
  std::vector<uint8_t> data;
  AppendWord(data, static_cast<uint16_t>(payload.size()));
  data.insert(data.end(), payload.begin(), payload.end());
  return FramedAnswer(c.device.config, function, data);
}

// Header, status, its checksum and the acknowledgement of the second frame.
std::vector<uint8_t> StatusAnswer(SimContext& c, uint8_t function, uint8_t status) {
  auto out = FramedAnswer(c.device.config, function, {status});
  out.push_back(0x00);
  return out;
}

// Linear search that compares the given bytes with the start of each recording's stamp and returns
// the first match's index, or -1 when nothing matches (always so with no recordings). Only
// stamp.size() bytes are compared, so callers pass no more than a stored stamp holds.
int FindRecording(const SimRecorder& r, std::span<const uint8_t> stamp) {
  for (size_t i = 0; i < r.recordings.size(); ++i) {
    if (std::equal(stamp.begin(), stamp.end(), r.recordings[i].stamp.begin())) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

// Whether all `size` bytes of a second frame are in.
bool FrameComplete(const std::vector<uint8_t>& frame, size_t size) { return frame.size() >= size; }

// A block answer is a two-byte length placeholder, then the block number low byte first, then
// either the header fields for kHeaderBlock or kBlockSize data bytes, then a checksum over
// everything before it.
std::vector<uint8_t> BlockAnswer(const SimRecording& rec, uint16_t block) {
  std::vector<uint8_t> out;
  if (block == kHeaderBlock) {
    out = {0, 0, 0xFE, 0xFF, rec.flags, 0};
    out.insert(out.end(), rec.stamp.begin(), rec.stamp.end());
    AppendWord(out, rec.rate);
    AppendWord(out, rec.pretrigger);
    AppendWord(out, static_cast<uint16_t>(rec.samples & 0xFFFF));
    AppendWord(out, static_cast<uint16_t>(rec.samples >> 16));
    AppendWord(out, rec.ring);
  } else {
    out = {0, 0, static_cast<uint8_t>(block & 0xFF), static_cast<uint8_t>(block >> 8)};
    // Block n covers data bytes n*256 to n*256+255, and bytes past the recording's end read 0, so
    // every data block has full size. With 600 data bytes, block 2 carries bytes 512..599 and then
    // 168 zeros.
    const size_t from = size_t{block} * kBlockSize;
    for (size_t i = 0; i < kBlockSize; ++i) {
      out.push_back(from + i < rec.data.size() ? rec.data[from + i] : 0);
    }
  }
  // The length counts the checksum that is still to come and leaves out three bytes. A data block
  // is 260 bytes before its checksum, so its length is 260+1-3 = 258. The length is patched in
  // before the checksum so that the checksum covers it.
  const auto length = static_cast<uint16_t>(out.size() + 1 - 3);
  out[0] = static_cast<uint8_t>(length & 0xFF);
  out[1] = static_cast<uint8_t>(length >> 8);
  out.push_back(Checksum(out));
  return out;
}

// Block requests follow a selection until the next command's BREAK.
std::optional<std::vector<uint8_t>> BlockRequest(SimContext& c, const std::vector<uint8_t>& f) {
  if (f.size() < 3) return std::nullopt;
  // A block request is three bytes that sum to zero: the block number and a byte that completes
  // the sum.
  if (ByteSum(std::span<const uint8_t>(f).first(3)) != 0) {
    // Not a block request: on a line without BREAKs it may be the next
    // command's request frame, which the bus takes once it is whole.
    const bool request = f.size() == 4 && ByteSum(f) == 0 && f[0] == c.device.config.device &&
                         f[1] == c.device.config.station;
    // Returns nullopt when fewer than four bytes are in, or when the four bytes form a zero-sum
    // frame addressed to this relay's device and station. Any other frame is swallowed with an
    // empty answer, and the handler is armed again.
    if (f.size() < 4 || request) return std::nullopt;
    c.bus.ExpectDataFrame(BlockRequest);
    return std::vector<uint8_t>{};
  }
  auto& r = c.device.recorder;
  // Re-armed before the selection and fault checks, so block requests keep being taken even when
  // nothing is selected or serving has stopped.
  c.bus.ExpectDataFrame(BlockRequest);
  if (r.selected < 0) return std::vector<uint8_t>{};
  const auto block = static_cast<uint16_t>(f[0] | (f[1] << 8));
  const auto& rec = r.recordings[static_cast<size_t>(r.selected)];
  if (block != kHeaderBlock) {
    // Under the stop fault, once recorder_stop_after data blocks have been served since the
    // selection, later data blocks get an empty answer. The header block is never counted. With a
    // limit of 2, blocks 0 and 1 are answered and the third request is not.
    if (c.faults_apply && c.faults.recorder_stop_after >= 0 &&
        r.blocks_served >= static_cast<uint32_t>(c.faults.recorder_stop_after)) {
      return std::vector<uint8_t>{};
    }
    ++r.blocks_served;
  }
  auto answer = BlockAnswer(rec, block);
  // The bad-block fault corrupts the checksum of that block once per selection. failed_blocks
  // makes a retry answer correctly, and SelectFrame clears it.
  if (c.faults_apply && c.faults.recorder_bad_block == block && !r.failed_blocks.count(block)) {
    r.failed_blocks.insert(block);
    answer.back() ^= 0x5A;
  }
  return answer;
}

// The second frame is 11 bytes: FF FF, an eight-byte stamp and a byte that makes the sum zero. The
// selection and the fault counters are reset even when the frame is bad or the stamp is unknown,
// and then selected is -1 and the answer is empty.
std::optional<std::vector<uint8_t>> SelectFrame(SimContext& c, const std::vector<uint8_t>& f) {
  if (!FrameComplete(f, 11)) return std::nullopt;
  auto& r = c.device.recorder;
  const int index = (f[0] == 0xFF && f[1] == 0xFF && ByteSum(f) == 0)
                        ? FindRecording(r, std::span<const uint8_t>(f).subspan(2, 8))
                        : -1;
  r.selected = index;
  r.blocks_served = 0;
  r.failed_blocks.clear();
  if (index < 0) return std::vector<uint8_t>{};
  const auto& rec = r.recordings[static_cast<size_t>(index)];
  // Carries the header block's fields without the block number, with an extra zero word after the
  // rate.
  std::vector<uint8_t> payload{0, 0, rec.flags, 0};
  payload.insert(payload.end(), rec.stamp.begin(), rec.stamp.end());
  AppendWord(payload, rec.rate);
  AppendWord(payload, 0);
  AppendWord(payload, rec.pretrigger);
  AppendWord(payload, static_cast<uint16_t>(rec.samples & 0xFFFF));
  AppendWord(payload, static_cast<uint16_t>(rec.samples >> 16));
  AppendWord(payload, rec.ring);
  // BlockRequest is armed only after a successful selection.
  c.bus.ExpectDataFrame(BlockRequest);
  return LengthFramed(c, kSelect, payload);
}

std::optional<std::vector<uint8_t>> AcknowledgeFrame(SimContext& c,
                                                     const std::vector<uint8_t>& f) {
  if (!FrameComplete(f, 11)) return std::nullopt;
  auto& r = c.device.recorder;
  // The frame starts 08 00 and sums to zero. Setting bit 0 of the flags again leaves them as they
  // were, so a repeated acknowledgement still answers 00.
  const int index = (f[0] == 0x08 && f[1] == 0x00 && ByteSum(f) == 0)
                        ? FindRecording(r, std::span<const uint8_t>(f).subspan(2, 8))
                        : -1;
  if (index < 0) return StatusAnswer(c, kAcknowledge, 0xFF);
  r.recordings[static_cast<size_t>(index)].flags |= 0x01;
  return StatusAnswer(c, kAcknowledge, 0x00);
}

std::optional<std::vector<uint8_t>> DeleteFrame(SimContext& c, const std::vector<uint8_t>& f) {
  if (!FrameComplete(f, 5)) return std::nullopt;
  const bool ok = f[0] == 0x02 && f[1] == 0x00 && ByteSum(f) == 0;
  const auto& password = c.device.password;
  const bool has_password = password[0] != 0 && password[1] != 0;
  if (!ok || (has_password && (f[2] != password[0] || f[3] != password[1]))) {
    return StatusAnswer(c, kDelete, 0xFF);
  }
  // A nonzero fault status is reported and leaves the recordings in place. With faults off, a
  // valid frame always clears them.
  const uint8_t status = c.faults_apply ? c.faults.recorder_delete_status : 0x00;
  if (status == 0x00) c.device.recorder.recordings.clear();
  return StatusAnswer(c, kDelete, status);
}

// Commands of a relay without a recorder go unanswered.
FunctionBehaviour WithRecorder(FunctionBehaviour behaviour) {
  // present is checked on every call, so changing it takes effect at the next command.
  return [behaviour](SimContext& c) {
    if (!c.device.recorder.present) return std::vector<uint8_t>{};
    return behaviour(c);
  };
}

// Answers the command itself with nothing and hands the following data frame to the given parser.
FunctionBehaviour Expect(DataFrameBehaviour frame) {
  return WithRecorder([frame](SimContext& c) {
    c.bus.ExpectDataFrame(frame);
    return std::vector<uint8_t>{};
  });
}

}  // namespace

void RegisterRecorderFunctions(SimBus& bus) {
  bus.SetFunction(kCheck, WithRecorder([](SimContext& c) { return LengthFramed(c, kCheck, {1}); }));
  bus.SetFunction(kConfig, WithRecorder([](SimContext& c) {
                    return LengthFramed(c, kConfig, RecorderConfigData(c.device.recorder));
                  }));
  bus.SetFunction(kList, WithRecorder([](SimContext& c) {
                    const auto& r = c.device.recorder;
                    // The payload is the updated byte, a zero, then flags, a zero and the stamp
                    // for each recording. Two recordings with eight-byte stamps give 2 + 2*10 = 22
                    // bytes.
                    std::vector<uint8_t> payload{static_cast<uint8_t>(r.updated ? 1 : 0), 0};
                    for (const auto& rec : r.recordings) {
                      payload.push_back(rec.flags);
                      payload.push_back(0);
                      payload.insert(payload.end(), rec.stamp.begin(), rec.stamp.end());
                    }
                    return LengthFramed(c, kList, payload);
                  }));
  bus.SetFunction(kSelect, Expect(SelectFrame));
  bus.SetFunction(kAcknowledge, Expect(AcknowledgeFrame));
  bus.SetFunction(kDelete, Expect(DeleteFrame));
}

}  // namespace kestron::sim
