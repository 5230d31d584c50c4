// SPDX-License-Identifier: MIT
//
// Telling a picture from a text by its first bytes, without decoding either.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

namespace korvena::ocr {

// The most leading bytes PictureKind looks at.
inline constexpr std::size_t kSniffSize = 18;

// "PNG", "JPEG", "TIFF", "WebP", "BMP", "GIF" or "HEIC" when the bytes open such a file, else "".
std::string_view PictureKind(std::span<const unsigned char> head);

// Whether bytes too few to tell (fewer than kSniffSize) open like a picture, so that more of
// them could still make PictureKind name one.
bool MayBecomePicture(std::span<const unsigned char> head);

} // namespace korvena::ocr
