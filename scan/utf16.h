// SPDX-License-Identifier: MIT
//
// UTF-16 in either byte order, read by the decoder itself, the same on every platform.
#pragma once

#include "scan/converter.h"

#include <bit>
#include <memory>

namespace korvena::scan {

std::unique_ptr<Converter> MakeUtf16Converter(std::endian order);

} // namespace korvena::scan
