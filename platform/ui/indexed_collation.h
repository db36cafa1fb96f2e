#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace ui {

// The index sections of alphabetical lists, as the phone's list index shows
// them: "A" to "Z", then "#". A text belongs to the section of its first
// character's Latin base letter, in either case and with its marks dropped
// (é under "E", full-width letters under theirs); every other text, the
// empty one included, to "#".
class IndexedCollation {
public:
    // The collation of the current locale; the titles are the same for every
    // locale the application runs in.
    static const IndexedCollation& currentCollation();

    const std::vector<std::string>& sectionTitles() const { return titles_; }
    // The titles the list index shows; the same as the section titles.
    const std::vector<std::string>& sectionIndexTitles() const { return titles_; }
    // The section of a text (an index into sectionTitles()).
    int sectionForString(std::string_view text) const;

private:
    IndexedCollation();
    std::vector<std::string> titles_;
};

}  // namespace ui
