/*
 * Tests loading and saving the phone list. The list is a table of rows with three columns, whose
 * row 0 holds headers, read from files in a directory. Missing files leave columns empty, and a
 * saved list reads back unchanged.
 */
#include "link/phone_list.h"

#include <gtest/gtest.h>

#include <fstream>

#include "support/temp_dir.h"

namespace kestron {
namespace {

TEST(PhoneList, MissingFilesLeaveEmptyColumnsAndASavedListReadsBack) {
  testing::TempDir dir("phone_list");
  auto list = LoadPhoneList(dir.Path().string());
  EXPECT_EQ(list[0][0], "Place");
  EXPECT_EQ(list[0][2], "Phone Nr");
  EXPECT_EQ(list[1][2], "");
  list[1] = {"Substation North", "Feeder bays", "5551234"};
  list[19][2] = "5559999";
  ASSERT_TRUE(SavePhoneList(dir.Path().string(), list));
  EXPECT_EQ(LoadPhoneList(dir.Path().string()), list);
}

TEST(PhoneList, LongAndExtraLinesAreCut) {
  testing::TempDir dir("phone_list");
  {
    std::ofstream numbers(dir.Path().string() + "/NUMBERS.PHO");
    // The first line is the header, and the 1000-digit line fills row 1.
    numbers << "Phone Nr\r\n" << std::string(1000, '7') << "\n";
    for (int i = 0; i < 30; ++i) numbers << i << "\n";
  }
  const auto list = LoadPhoneList(dir.Path().string());
  // Only the first 255 characters of the long line are kept.
  EXPECT_EQ(list[1][2], std::string(255, '7'));
  EXPECT_EQ(list[19][2], "17");  // rows 2..19 take lines 0..17
  EXPECT_EQ(list[1][0], "");     // PLACES.PHO is missing
}

}  // namespace
}  // namespace kestron
