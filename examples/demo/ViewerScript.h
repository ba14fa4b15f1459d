#pragma once

#include <string_view>

// The page viewer's bundle (viewer/), as the build made it.
std::string_view ViewerScript();
