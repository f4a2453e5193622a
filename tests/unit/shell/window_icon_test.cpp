/*
 * Checks the icon that the window gets at startup. Its size and a few pixels are compared with
 * fixed values, and then the whole image is compared with the PNG used for the desktop. For that
 * the file decodes the PNG itself with zlib, handling just the simple form in which it was
 * generated.
 */
#include <array>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <zlib.h>

#include "startup/window_icon.h"

namespace {

using Pixel = std::array<unsigned char, 4>;

Pixel pixel_at(const kelvo::WindowIcon& icon, int x, int y) {
    // Rows follow each other without padding, four bytes to a pixel. Pixel (31, 31) starts at (31
    // * 32 + 31) * 4 = 4092, the last four of 4096 bytes. Coordinates are not checked against the
    // size.
    const auto at = static_cast<size_t>((y * icon.width + x) * 4);
    return {icon.rgba[at], icon.rgba[at + 1], icon.rgba[at + 2], icon.rgba[at + 3]};
}

TEST(WindowIcon, Is32By32StraightRgba) {
    const kelvo::WindowIcon icon = kelvo::window_icon();
    EXPECT_EQ(icon.width, 32);
    EXPECT_EQ(icon.height, 32);
    EXPECT_EQ(icon.rgba.size(), 4096u);
}

TEST(WindowIcon, CornerPixels) {
    const kelvo::WindowIcon icon = kelvo::window_icon();
    // The colour values exceed the alpha of 30, which could not happen if they had been multiplied
    // by it.
    EXPECT_EQ(pixel_at(icon, 0, 0), (Pixel{247, 196, 111, 30}));
    EXPECT_EQ(pixel_at(icon, 31, 31), (Pixel{0, 0, 0, 0}));
}

TEST(WindowIcon, CentreIsOpaque) {
    EXPECT_EQ(pixel_at(kelvo::window_icon(), 16, 16)[3], 255);
}

// Reads the committed 32x32 PNG (8-bit RGBA, as the icon generator writes it) into raw RGBA.
std::vector<unsigned char> decode_generated_png(const std::string& png) {
    auto be32 = [&](size_t at) {
        // The cast comes first because char may be signed, and a byte above 0x7f would otherwise
        // be negative.
        return (uint32_t{static_cast<unsigned char>(png[at])} << 24) |
               (uint32_t{static_cast<unsigned char>(png[at + 1])} << 16) |
               (uint32_t{static_cast<unsigned char>(png[at + 2])} << 8) |
               uint32_t{static_cast<unsigned char>(png[at + 3])};
    };
    std::string idat;
    uint32_t width = 0;
    uint32_t height = 0;
    // Starts behind the 8-byte PNG signature. The condition ensures that the length and type of a
    // chunk can be read.
    for (size_t at = 8; at + 8 <= png.size();) {
        const uint32_t length = be32(at);
        const std::string type = png.substr(at + 4, 4);
        if (type == "IHDR") {
            width = be32(at + 8);
            height = be32(at + 12);
            EXPECT_EQ(png[at + 16], 8) << "bit depth";
            EXPECT_EQ(png[at + 17], 6) << "colour type RGBA";
        } else if (type == "IDAT") {
            // Image data may be split over several chunks, which form a single zlib stream once
            // joined.
            idat += png.substr(at + 8, length);
        }
        // Besides its data a chunk has 4 bytes each of length, type and checksum; the checksum is
        // not verified.
        at += 12 + length;
    }
    EXPECT_EQ(width, 32u);
    EXPECT_EQ(height, 32u);
    const size_t stride = width * 4;
    // Each row is preceded by one filter byte, so 32 rows of 129 bytes make 4128.
    std::vector<unsigned char> raw(height * (stride + 1));
    // Holds the capacity on the way in and the number of bytes written on the way out.
    uLongf raw_size = raw.size();
    EXPECT_EQ(
        uncompress(raw.data(), &raw_size, reinterpret_cast<const Bytef*>(idat.data()), idat.size()),
        Z_OK);
    EXPECT_EQ(raw_size, raw.size());
    std::vector<unsigned char> rgba;
    for (size_t row = 0; row < height; ++row) {
        // Filter 0 leaves the bytes of a row as they are, which is why they can be copied below
        // without further work.
        EXPECT_EQ(raw[row * (stride + 1)], 0) << "row filter";
        const auto begin = raw.begin() + static_cast<std::ptrdiff_t>(row * (stride + 1) + 1);
        rgba.insert(rgba.end(), begin, begin + static_cast<std::ptrdiff_t>(stride));
    }
    return rgba;
}

TEST(WindowIcon, MatchesTheDesktopPng) {
    std::ifstream in(KELVO_ICON_PNG_PATH, std::ios::binary);
    const std::string png{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // Stops here if the file is missing or holds no more than the signature, before its bytes are
    // indexed.
    ASSERT_GT(png.size(), 8u);
    const auto icon = kelvo::window_icon().rgba;
    EXPECT_EQ(decode_generated_png(png), std::vector<unsigned char>(icon.begin(), icon.end()));
}

} // namespace
