#include "sim/record_packing.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "device/block_lengths.h"
#include "events/evaluated_events.h"
#include "operation/online_data.h"

namespace kestron {
namespace {

// Bit runs of odd lengths between other types, a signed value beyond its
// range, a text and a real that takes no bytes.
DeviceTypeModel MixedTable(FixedTable<TOnLIne_valtozok, 1000> DeviceTypeModel::*table) {
  DeviceTypeModel model;
  for (const auto& [name, type, length] :
       {std::tuple{"A", type_code::kN, 0}, std::tuple{"B", type_code::kN, 0},
        std::tuple{"C", type_code::kN, 0}, std::tuple{"Byte", type_code::kB, 0},
        std::tuple{"D", type_code::kN, 0}, std::tuple{"E", type_code::kN, 0},
        std::tuple{"Signed", type_code::kI, 0}, std::tuple{"Real", type_code::kR, 0},
        std::tuple{"Text", type_code::kS, 3}, std::tuple{"Long", type_code::kL, 0},
        std::tuple{"F", type_code::kN, 0}}) {
    TOnLIne_valtozok v;
    v.name = name;
    v.type = type;
    v.value = length;
    (model.*table).Add(v);
  }
  return model;
}

const std::map<std::string, int64_t> kNumbers = {{"A", 1},           {"B", 0},          {"C", 1},
                                                 {"Byte", 0xA5},     {"D", 0},          {"E", 1},
                                                 {"Signed", -99999}, {"Long", -123456}, {"F", 1}};

sim::PackedValue ValueOf(const TOnLIne_valtozok& v) {
  sim::PackedValue value;
  if (v.type == type_code::kS) value.text = "XY";  // filled with a blank
  if (const auto it = kNumbers.find(v.name); it != kNumbers.end()) value.number = it->second;
  return value;
}

// What the program decodes: the numbers given, the signed one held at its
// lowest, the text filled to its length.
void ExpectDecoded(const FixedTable<TOnLIne_valtozok, 1000>& decoded) {
  for (const auto& v : decoded) {
    if (v.type == type_code::kS) {
      EXPECT_EQ(v.text, "XY ");
    } else if (v.name == "Signed") {
      EXPECT_EQ(v.value, -32768);
    } else if (v.type != type_code::kR) {
      EXPECT_EQ(v.value, kNumbers.at(v.name)) << v.name;
    }
  }
}

TEST(SimRecordPacking, TheOnlineBlockDecodesAsPacked) {
  DeviceTypeModel model = MixedTable(&DeviceTypeModel::online_variables);
  const auto block = sim::PackOnlineBlock(model.online_variables, ValueOf);
  EXPECT_EQ(block.size(), OnlineBlockLength(model));
  const OnlineDecodeResult result = DecodeOnlineBlock(model, block);
  EXPECT_TRUE(result.lengths_match) << result.consumed << "/" << result.received;
  ExpectDecoded(model.online_variables);
}

TEST(SimRecordPacking, TheEventRecordDecodesAsPackedWhereBitsShareAByte) {
  DeviceTypeModel model = MixedTable(&DeviceTypeModel::event_variables);
  const auto record = sim::PackEventRecord(model.event_variables, ValueOf);
  // A, B, C share byte 0 with Byte; D and E share the first byte of Signed;
  // F sits in a byte of its own at the end.
  EXPECT_EQ(record.size(), 1u + 2 + 3 + 4 + 1);
  EXPECT_EQ(sim::EventRecordLength(model.event_variables), record.size());
  DecodeEventRecord(record, model);
  const auto value = [&](const char* name) {
    return model.event_variables[static_cast<size_t>(model.FindEventVariable(name))].value;
  };
  EXPECT_EQ(value("A"), 1);
  EXPECT_EQ(value("B"), 0);
  EXPECT_EQ(value("C"), 1);
  EXPECT_EQ(value("D"), 0);
  EXPECT_EQ(value("E"), 1);
  EXPECT_EQ(value("F"), 1);
  // Where a value shares a byte with bits, the bits win and the rest stays.
  EXPECT_EQ(value("Byte") & ~0b111, 0xA5 & ~0b111);
  EXPECT_EQ(value("Long"), -123456);
}

}  // namespace
}  // namespace kestron
