// Where the desktop backend puts the scaled picture on a full screen.
#include <gtest/gtest.h>

#include "platform/sdl2/sdl2_picture.h"

namespace {

TEST(ScaledPictureRect, LargestCentredFourByThreeRectangle) {
    struct Case {
        int32_t width, height;
        sdl2::PictureRect expected;
    };
    const Case cases[] = {
        {640, 480, {0, 0, 640, 480}},        // an exact mode would be switched to
        {1024, 768, {0, 0, 1024, 768}},      // 4:3, scale 1.6
        {1280, 720, {160, 0, 960, 720}},     // wide: bars left and right
        {1365, 768, {170, 0, 1024, 768}},    // an odd pixel left over goes to the right bar
        {1920, 1200, {160, 0, 1600, 1200}},  // 16:10
        {768, 1024, {0, 224, 768, 576}},     // a portrait screen: bars below and above
        {1280, 1024, {0, 32, 1280, 960}},    // 5:4
        {641, 481, {0, 0, 641, 480}},        // 480.75 rows, truncated; the odd row on top
    };
    for (const Case& c : cases) {
        const sdl2::PictureRect rect = sdl2::scaledPictureRect(c.width, c.height, 640, 480);
        EXPECT_EQ(rect.x, c.expected.x) << c.width << "x" << c.height;
        EXPECT_EQ(rect.y, c.expected.y) << c.width << "x" << c.height;
        EXPECT_EQ(rect.width, c.expected.width) << c.width << "x" << c.height;
        EXPECT_EQ(rect.height, c.expected.height) << c.width << "x" << c.height;
    }
}

}  // namespace
