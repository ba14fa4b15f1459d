#pragma once

#include <string>
#include <string_view>

// One self-contained page that opens from file:// without a server: the
// viewer's script and the page data inline, and the glb, where there is
// one, as base64. Without a glb the viewer shows the tree alone.
// `dataJson` must hold no '<' (PageDataJson's does not).
std::string HtmlPage(const std::string& title, const std::string& dataJson, const std::string& glb,
                     std::string_view viewerScript);
