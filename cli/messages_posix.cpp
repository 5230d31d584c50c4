// SPDX-License-Identifier: MIT
// Messages through gettext. The catalogue is looked for in share/locale beside the program's
// own folder, so one rule finds it in an installed prefix, in an unpacked package and in the
// build tree (which mirrors that layout); otherwise in the folder the build was configured for.
#include "cli/messages.h"

#include <clocale>
#include <cstdlib>
#include <libintl.h>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace korvena::cli {
namespace {

constexpr const char *kDomain = "korvena-cli";

std::string localeFolder()
{
    char path[4096];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length > 0) {
        std::string folder(path, static_cast<std::size_t>(length));
        folder.erase(folder.rfind('/') + 1);
        folder += "../share/locale";
        struct stat info;
        if (stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode))
            return folder;
    }
    return KORVENA_LOCALEDIR;
}

} // namespace

void InitMessages()
{
    // Only the messages follow the user's locale: numbers, character classes and the output's
    // bytes stay the C library's defaults, and loading one category is a third of the start-up
    // cost of loading them all.
    std::setlocale(LC_MESSAGES, "");
    bindtextdomain(kDomain, localeFolder().c_str());
    bind_textdomain_codeset(kDomain, "UTF-8");
    // The C library's own messages (strerror) in UTF-8 too, not transliterated to the C
    // locale's ASCII.
    bind_textdomain_codeset("libc", "UTF-8");
}

bool UseMessageLanguage(const char *language)
{
    // gettext follows LANGUAGE under the C.UTF-8 locale, which every glibc has; setting the
    // locale again makes it drop the texts of the language before.
    setenv("LANGUAGE", language, 1);
    return std::setlocale(LC_MESSAGES, "C.UTF-8") && std::string_view(tr("en")) == language;
}

const char *tr(const char *english)
{
    return dgettext(kDomain, english);
}

} // namespace korvena::cli
