#pragma once

#include <string>

// The bytes in base64 (RFC 4648), padded, in one line.
std::string Base64(const std::string& bytes);
