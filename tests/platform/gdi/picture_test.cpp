#include <gtest/gtest.h>

#include "platform/gdi/cbitmap.h"
#include "platform/gdi/picture.h"

namespace {
const char* const kTwoByTwo[] = {"2 2 2 1", "a c #FF0000", "b c None", "ab", "ba"};
const hmi::gdi::PictureRegistration kGood(9901, kTwoByTwo);

// The header promises more rows than the table holds.
const char* const kShortTable[] = {"2 4 1 1", "a c #FF0000", "aa", "aa"};
const hmi::gdi::PictureRegistration kShort(9902, kShortTable);

// Rows shorter than the width, and a header that is not numbers.
const char* const kShortRows[] = {"4 2 1 1", "a c #00FF00", "a", ""};
const hmi::gdi::PictureRegistration kNarrow(9903, kShortRows);
const char* const kNoHeader[] = {"two by two", "a c #00FF00", "aa", "aa"};
const hmi::gdi::PictureRegistration kWords(9904, kNoHeader);
}  // namespace

TEST(Pictures, ARegisteredPictureLoadsWithItsColoursAndTransparency) {
  QImage image = hmi::gdi::FindPicture(9901);
  ASSERT_EQ(image.size(), QSize(2, 2));
  EXPECT_EQ(image.pixel(0, 0), qRgb(255, 0, 0));
  EXPECT_EQ(qAlpha(image.pixel(1, 0)), 0);
  CBitmap bitmap;
  ASSERT_TRUE(bitmap.LoadBitmap(9901));
  BITMAP info;
  bitmap.GetBitmap(&info);
  EXPECT_EQ(info.bmWidth, 2);
  EXPECT_EQ(bitmap.GetImage().pixel(1, 1), qRgb(255, 0, 0));
}

TEST(Pictures, MissingOrMalformedPicturesGiveNothing) {
  EXPECT_TRUE(hmi::gdi::FindPicture(4242).isNull());
  EXPECT_TRUE(hmi::gdi::FindPicture(9902).isNull());
  EXPECT_TRUE(hmi::gdi::FindPicture(9904).isNull());
  hmi::gdi::FindPicture(9903);  // whatever Qt makes of it, nothing is read past the rows
  CBitmap bitmap;
  EXPECT_FALSE(bitmap.LoadBitmap(4242));
}
