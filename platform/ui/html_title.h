#pragma once

#include <string>

namespace ui {

// The text of the first <title> element of an HTML text, entities decoded
// and runs of blanks collapsed to one space; "" without one.
std::string htmlTitle(const std::string& html);

// The readable text of an HTML page: what its <body> (the whole text when
// there is none) shows, without tags, comments, scripts and styles;
// entities decoded, runs of blanks collapsed to one space, and a line break
// for every <br> and the end of every block (p, div, h1-h6, li, tr, table,
// ul, ol). Linear in the page's length.
std::string htmlText(const std::string& html);

}  // namespace ui
