// SPDX-License-Identifier: MIT
#include "decoder.h"

#include "cyrillic_tables.h"
#include "utf16.h"
#include "utf8.h"

#include <algorithm>
#include <cctype>
#include <utility>

namespace korvena::scan {

std::string FoldedEncodingName(std::string_view name)
{
    std::string key;
    for (const char c : name) {
        if (c != '-' && c != '_')
            key += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return key;
}

namespace {

bool startsWith(const std::vector<unsigned char> &bytes, std::initializer_list<unsigned char> mark)
{
    return bytes.size() >= mark.size() && std::equal(mark.begin(), mark.end(), bytes.begin());
}

} // namespace

std::unique_ptr<Converter> OpenEncoding(std::string_view name)
{
    const std::string key = FoldedEncodingName(name);
    if (key == "UTF8")
        return MakeUtf8Converter();
    if (key == "UTF16LE")
        return MakeUtf16Converter(std::endian::little);
    if (key == "UTF16BE")
        return MakeUtf16Converter(std::endian::big);
    if (name.empty())
        return nullptr;
    if (auto table = OpenCyrillicTable(name))
        return table;
    return OpenPlatformConverter(name);
}

Decoder::Decoder(CodePointSink &sink, std::unique_ptr<Converter> forced,
                 std::string_view forcedName)
    : sink_(sink), converter_(std::move(forced))
{
    if (converter_)
        encoding_ = forcedName.empty() ? "forced" : std::string(forcedName);
}

void Decoder::feed(std::span<const unsigned char> bytes)
{
    if (!converter_) {
        // The first bytes wait for the choice; what the window cannot hold is decided at once.
        const std::size_t room = kDetectionWindow - std::min(head_.size(), kDetectionWindow);
        const std::size_t taken = std::min(room, bytes.size());
        head_.insert(head_.end(), bytes.begin(), bytes.begin() + static_cast<long>(taken));
        bytes = bytes.subspan(taken);
        choose(false);
        if (!converter_)
            return;
    }
    convert(bytes, false);
}

void Decoder::finish()
{
    if (!converter_)
        choose(true);
    convert({}, true);
}

void Decoder::choose(bool end)
{
    std::size_t mark = 0;
    if (startsWith(head_, {0xEF, 0xBB, 0xBF})) {
        converter_ = MakeUtf8Converter();
        encoding_ = "UTF-8";
        mark = 3;
    } else if (startsWith(head_, {0xFF, 0xFE})) {
        converter_ = MakeUtf16Converter(std::endian::little);
        encoding_ = "UTF-16LE";
        mark = 2;
    } else if (startsWith(head_, {0xFE, 0xFF})) {
        converter_ = MakeUtf16Converter(std::endian::big);
        encoding_ = "UTF-16BE";
        mark = 2;
    } else if (head_.size() < kDetectionWindow && !end) {
        return;
    } else if (IsValidUtf8(head_, !end)) {
        converter_ = MakeUtf8Converter();
        encoding_ = "UTF-8";
    } else {
        converter_ = OpenCyrillicTable("CP1251");
        encoding_ = "CP1251";
    }
    if (encoding_ == "UTF-8")
        direct_ = utf8Sink_;
    std::vector<unsigned char> head;
    head.swap(head_);
    convert(std::span<const unsigned char>(head).subspan(mark), end);
}

void Decoder::convert(std::span<const unsigned char> bytes, bool end)
{
    if (direct_) {
        if (direct_->take(bytes, end))
            return;
        // Not UTF-8 after all: decoded from here on, from the first byte not yet scanned.
        const std::vector<unsigned char> rest = direct_->giveBack();
        direct_ = nullptr;
        convert(rest, end);
        return;
    }
    // An unfinished character from the last piece is completed from the first new bytes.
    if (!pending_.empty()) {
        const std::size_t taken = std::min(bytes.size(), kMaxPendingBytes);
        std::vector<unsigned char> joined;
        joined.swap(pending_);
        joined.insert(joined.end(), bytes.begin(), bytes.begin() + static_cast<long>(taken));
        const std::size_t left = run(joined, end && taken == bytes.size());
        if (left > taken) {
            // Every new byte went in and the character is still unfinished.
            pending_.assign(joined.end() - static_cast<long>(left), joined.end());
            return;
        }
        bytes = bytes.subspan(taken - left);
    }
    const std::size_t left = run(bytes, end);
    pending_.assign(bytes.end() - static_cast<long>(left), bytes.end());
}

std::size_t Decoder::run(std::span<const unsigned char> bytes, bool end)
{
    while (!bytes.empty() || end) {
        const auto result = converter_->convert(bytes, sink_.space(), end);
        sink_.commit(result.produced);
        bytes = bytes.subspan(result.consumed);
        if (result.consumed != 0 || result.produced != 0)
            continue;
        if (bytes.empty())
            break;
        if (!end && bytes.size() <= kMaxPendingBytes)
            break; // an unfinished character: the next bytes finish it
        // A converter that stalls on more than an unfinished character: its first byte is a
        // bad byte, and the conversion goes on after it.
        sink_.space()[0] = kReplacement;
        sink_.commit(1);
        bytes = bytes.subspan(1);
    }
    return bytes.size();
}

} // namespace korvena::scan
