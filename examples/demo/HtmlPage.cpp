/*
 * Builds the viewer page as one string, placing the data elements ahead of the script that reads
 * the page. Only the title is escaped; the other parts go in as given.
 */
#include "HtmlPage.h"

#include "Base64.h"

namespace {

std::string EscapedText(const std::string& text) {
  std::string escaped;
  for (const char c : text) {
    switch (c) {
      case '&':
        escaped += "&amp;";
        break;
      case '<':
        escaped += "&lt;";
        break;
      case '>':
        escaped += "&gt;";
        break;
      default:
        escaped += c;
    }
  }
  return escaped;
}

}  // namespace

std::string HtmlPage(const std::string& title, const std::string& dataJson, const std::string& glb,
                     std::string_view viewerScript) {
  std::string page =
      "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
      "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n<title>";
  page += EscapedText(title) + " \xe2\x80\x94 stickers</title>\n</head>\n<body>\n";
  // Browsers do not decode entities inside a script element, so escaping would corrupt the JSON; a
  // closing script tag in it would end the element early.
  page += "<script type=\"application/json\" id=\"kel-data\">" + dataJson + "</script>\n";
  if (!glb.empty())
    page +=
        "<script type=\"application/octet-stream\" id=\"kel-glb\">" + Base64(glb) + "</script>\n";
  page += "<script>";
  page += viewerScript;
  page += "</script>\n</body>\n</html>\n";
  return page;
}
