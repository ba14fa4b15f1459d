/*
 * Prefixes each newline-separated piece of a text, empty pieces included, on standard error.
 */
#include "Diagnostics.h"

#include <iostream>

void Diagnose(const std::string& text) {
  for (size_t at = 0; at <= text.size();) {
    const size_t end = std::min(text.find('\n', at), text.size());
    std::cerr << "kel_rba_demo: " << text.substr(at, end - at) << "\n";
    at = end + 1;
  }
}
