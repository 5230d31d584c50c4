// SPDX-License-Identifier: MIT
#include "cli/output.h"

#include "cli/messages.h"

#include <cerrno>
#include <cstring>

namespace korvena::cli {

void complain(const std::string &message)
{
    FlushOut(); // the message follows the output it concerns; a failure shows at the next write
    WriteErr("korvena-cli: " + message + "\n");
}

bool Output::check(WriteStatus status)
{
    if (status == WriteStatus::Written)
        return true;
    if (status == WriteStatus::Failed && !failed_) {
        failed_ = true;
        complain(Fill(tr("cannot write to standard output: %s"), {std::strerror(errno)}));
    }
    broken_ = true;
    return false;
}

int finish(Output &out, int status)
{
    out.flush();
    return out.failed() ? 2 : status;
}

} // namespace korvena::cli
