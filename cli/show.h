// SPDX-License-Identifier: MIT
//
// korvena-cli show and list: the catalogue's records of codes (or of additives' names), and
// the whole catalogue.
#pragma once

#include "cli/options.h"

namespace korvena::cli {

int show(const Options &options);
int list(const Options &options);

} // namespace korvena::cli
