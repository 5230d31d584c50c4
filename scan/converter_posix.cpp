// SPDX-License-Identifier: MIT
// The named encodings on POSIX: the C library's iconv, converting to UTF-32 in the machine's
// own byte order so that its output is the code points themselves.
#include "scan/converter.h"

#include <bit>
#include <cerrno>
#include <cstring>
#include <iconv.h>
#include <string>

namespace korvena::scan {
namespace {

class IconvConverter final : public Converter
{
public:
    explicit IconvConverter(iconv_t handle) : handle_(handle) {}
    ~IconvConverter() override { iconv_close(handle_); }
    IconvConverter(const IconvConverter &) = delete;
    IconvConverter &operator=(const IconvConverter &) = delete;

    Result convert(std::span<const unsigned char> in, std::span<char32_t> out, bool end) override
    {
        // iconv's interface takes non-const input it never writes to.
        char *input = const_cast<char *>(reinterpret_cast<const char *>(in.data()));
        std::size_t inputLeft = in.size();
        char *output = reinterpret_cast<char *>(out.data());
        std::size_t outputLeft = out.size() * sizeof(char32_t);
        const auto replace = [&] {
            const char32_t replacement = kReplacement;
            std::memcpy(output, &replacement, sizeof replacement);
            output += sizeof replacement;
            outputLeft -= sizeof replacement;
            ++input;
            --inputLeft;
        };
        while (inputLeft > 0) {
            if (iconv(handle_, &input, &inputLeft, &output, &outputLeft) != static_cast<size_t>(-1))
                break;
            if (errno == E2BIG || outputLeft < sizeof(char32_t))
                break;
            if (errno == EILSEQ || (errno == EINVAL && end))
                replace(); // a byte that starts no character, or an unfinished one at the end
            else
                break; // EINVAL: the character's other bytes come next time
        }
        if (end && inputLeft == 0)
            iconv(handle_, nullptr, nullptr, &output, &outputLeft); // back to the initial state
        return {in.size() - inputLeft, out.size() - outputLeft / sizeof(char32_t)};
    }

private:
    iconv_t handle_;
};

} // namespace

std::unique_ptr<Converter> OpenPlatformConverter(std::string_view name)
{
    if (name.empty())
        return nullptr; // iconv would take the empty name for the locale's own encoding
    const char *target = std::endian::native == std::endian::little ? "UTF-32LE" : "UTF-32BE";
    const iconv_t handle = iconv_open(target, std::string(name).c_str());
    if (handle == reinterpret_cast<iconv_t>(-1))
        return nullptr;
    return std::make_unique<IconvConverter>(handle);
}

} // namespace korvena::scan
