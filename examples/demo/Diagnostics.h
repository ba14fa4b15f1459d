#pragma once

#include <string>

// How much the demo says on standard error beside its errors: -q nothing
// more, -v also every remark of the importer and the load and teardown lines.
enum class Verbosity { Quiet, Normal, Verbose };

// Writes each line of `text` to standard error after the program's name.
void Diagnose(const std::string& text);
