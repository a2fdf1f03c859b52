// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>

#include "commands.h"

namespace qob::cli {

// qob export with the layouts that convert the texts, epub and txt, besides
// rux and custom.
int RunExportAnyLayout(const Operands& operands, Console& console);
std::string CheckExportAnyLayout(const Operands& operands);

// qob import of an EPUB (told by its name or its first bytes) or of a
// plain-text file.
int RunImportTextOrEpub(const Operands& operands, const std::optional<std::string>& heading, Console& console);

}  // namespace qob::cli
