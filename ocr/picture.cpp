// SPDX-License-Identifier: MIT
#include "ocr/picture.h"

#include <algorithm>
#include <array>

namespace korvena::ocr {
namespace {

struct Signature
{
    std::string_view kind;
    std::size_t offset; // where `magic` stands
    std::string_view magic;
};

// Each signature holds bytes no text opens with, but BMP's "BM", which a text may well start
// with: it counts only with the size of the header a real file has at offset 14.
// (The magic is written with its length: "MM\0*" read up to its NUL would be "MM".)
constexpr std::array<Signature, 15> kSignatures = {{
    {"PNG", 0, {"\x89PNG\r\n\x1a\n", 8}},
    {"JPEG", 0, {"\xff\xd8\xff", 3}},
    {"TIFF", 0, {"II*\0", 4}},
    {"TIFF", 0, {"MM\0*", 4}},
    {"GIF", 0, "GIF8"},
    {"WebP", 8, "WEBP"},
    {"BMP", 0, "BM"},
    // HEIF as phones write it (HEIC), whatever the file is named: the brand of its first box.
    {"HEIC", 4, "ftypheic"},
    {"HEIC", 4, "ftypheix"},
    {"HEIC", 4, "ftyphevc"},
    {"HEIC", 4, "ftypheim"},
    {"HEIC", 4, "ftypheis"},
    {"HEIC", 4, "ftyphevx"},
    {"HEIC", 4, "ftypmif1"},
    {"HEIC", 4, "ftypmsf1"},
}};

// A HEIF file opens with the size of its first box, a big-endian 32-bit number well under 64 KiB.
constexpr std::string_view kBoxSizeStart{"\0\0", 2};

bool holds(std::span<const unsigned char> head, std::size_t offset, std::string_view magic)
{
    return head.size() >= offset + magic.size() &&
           std::equal(magic.begin(), magic.end(), head.begin() + long(offset),
                      [](char a, unsigned char b) { return static_cast<unsigned char>(a) == b; });
}

// Whether the bytes there are agree with `magic` at `offset` as far as they go.
bool agrees(std::span<const unsigned char> head, std::size_t offset, std::string_view magic)
{
    if (head.size() <= offset)
        return true;
    const std::size_t n = std::min(head.size() - offset, magic.size());
    return holds(head.first(offset + n), offset, magic.substr(0, n));
}

} // namespace

bool MayBecomePicture(std::span<const unsigned char> head)
{
    if (head.size() >= kSniffSize)
        return false;
    for (const Signature &signature : kSignatures) {
        // A WebP file is a RIFF file first.
        if (signature.kind == "WebP" && !agrees(head, 0, "RIFF"))
            continue;
        if (signature.kind == "HEIC" && !agrees(head, 0, kBoxSizeStart))
            continue;
        if (agrees(head, signature.offset, signature.magic))
            return true;
    }
    return false;
}

std::string_view PictureKind(std::span<const unsigned char> head)
{
    for (const Signature &signature : kSignatures) {
        if (!holds(head, signature.offset, signature.magic))
            continue;
        if (signature.kind == "WebP" && !holds(head, 0, "RIFF"))
            continue;
        if (signature.kind == "HEIC" && !holds(head, 0, kBoxSizeStart))
            continue;
        // The header that follows the file header: its size, a little-endian 32-bit number,
        // is one of 12 (OS/2), 40, 52, 56, 64, 108 and 124.
        if (signature.kind == "BMP") {
            constexpr std::array<unsigned char, 7> kSizes = {12, 40, 52, 56, 64, 108, 124};
            if (head.size() < 18 || head[15] || head[16] || head[17] ||
                std::find(kSizes.begin(), kSizes.end(), head[14]) == kSizes.end())
                continue;
        }
        return signature.kind;
    }
    return {};
}

} // namespace korvena::ocr
