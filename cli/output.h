// SPDX-License-Identifier: MIT
//
// Standard output and standard error as korvena-cli's commands use them: messages follow the
// output they concern, and a failure to write decides the exit status.
#pragma once

#include "cli/console.h"

#include <string>
#include <string_view>

namespace korvena::cli {

// Writes "korvena-cli: MESSAGE" to standard error, after the output written so far.
void complain(const std::string &message);

// Tracks standard output: once it fails, nothing more is written, and the failure decides the
// exit status unless the reader simply went away.
class Output
{
public:
    bool write(std::string_view text) { return check(WriteOut(text)); }
    bool flush() { return check(FlushOut()); }
    bool broken() const { return broken_; }
    bool failed() const { return failed_; }
    // The reader has gone without a write noticing (the scan was waiting for input).
    void gone() { broken_ = true; }

private:
    bool check(WriteStatus status);

    bool broken_ = false;
    bool failed_ = false;
};

// `status`, or 2 when standard output failed; what is buffered is written out first.
int finish(Output &out, int status);

} // namespace korvena::cli
