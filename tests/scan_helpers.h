// SPDX-License-Identifier: MIT
// What the tests of the scan share: a mention as the tests compare it, and a sink that keeps
// the decoder's code points.
#pragma once

#include "decoder.h"

#include <cstdint>
#include <ostream>
#include <span>
#include <string>

namespace korvena::scantest {

struct Hit
{
    std::string code;
    std::uint64_t line;
    std::uint64_t column;
    std::string text; // as UTF-8
    bool operator==(const Hit &) const = default;
};

inline void PrintTo(const Hit &hit, std::ostream *out)
{
    *out << hit.code << " @" << hit.line << ":" << hit.column << " \"" << hit.text << "\"";
}

// Keeps every code point the decoder hands on.
class Collect final : public scan::CodePointSink
{
public:
    std::u32string text;
    std::span<char32_t> space() override
    {
        text.resize(used_ + 4096);
        return std::span<char32_t>(text).subspan(used_);
    }
    void commit(std::size_t count) override
    {
        used_ += count;
        text.resize(used_);
    }

private:
    std::size_t used_ = 0;
};

} // namespace korvena::scantest
