/*
 * Collects the changes of a batch and turns them into a table from old row positions to new ones.
 * The recording methods only append; checking waits for resolve(), which needs the counts from
 * before and after the update. It settles sections first, then sorts row changes into rows leaving
 * old sections and rows arriving in new ones, and finally walks the surviving rows into the free
 * places.
 */
#include "platform/ui/list_update.h"

#include <set>

namespace ui {

void ListUpdateBatch::insertSections(const std::vector<int>& s) {
    insertedSections_.insert(insertedSections_.end(), s.begin(), s.end());
}
void ListUpdateBatch::deleteSections(const std::vector<int>& s) {
    deletedSections_.insert(deletedSections_.end(), s.begin(), s.end());
}
void ListUpdateBatch::reloadSections(const std::vector<int>& s) {
    reloadedSections_.insert(reloadedSections_.end(), s.begin(), s.end());
}
void ListUpdateBatch::insertItems(const std::vector<IndexPath>& i) {
    inserted_.insert(inserted_.end(), i.begin(), i.end());
}
void ListUpdateBatch::deleteItems(const std::vector<IndexPath>& i) {
    deleted_.insert(deleted_.end(), i.begin(), i.end());
}
void ListUpdateBatch::reloadItems(const std::vector<IndexPath>& i) {
    reloaded_.insert(reloaded_.end(), i.begin(), i.end());
}
void ListUpdateBatch::moveItem(const IndexPath& from, const IndexPath& to) { moved_.emplace_back(from, to); }

bool ListUpdateBatch::empty() const {
    return insertedSections_.empty() && deletedSections_.empty() && reloadedSections_.empty() && inserted_.empty() &&
           deleted_.empty() && reloaded_.empty() && moved_.empty();
}

// A position outside the old counts gives nullopt, just like a row that went, so callers can't
// tell the two apart.
std::optional<IndexPath> ListUpdateBatch::Mapping::map(const IndexPath& old) const {
    if (old.section < 0 || old.section >= static_cast<int>(newPosition.size())) return std::nullopt;
    const auto& rows = newPosition[static_cast<std::size_t>(old.section)];
    if (old.row < 0 || old.row >= static_cast<int>(rows.size())) return std::nullopt;
    return rows[static_cast<std::size_t>(old.row)];
}

std::set<IndexPath> ListUpdateBatch::Mapping::map(const std::set<IndexPath>& old) const {
    std::set<IndexPath> result;
    for (const IndexPath& ip : old)
        if (auto moved = map(ip)) result.insert(*moved);
    return result;
}

namespace {

std::string text(const IndexPath& p) { return p.description(); }

// The section is checked first because it indexes counts.
bool inRange(const IndexPath& p, const std::vector<int>& counts) {
    return p.section >= 0 && p.section < static_cast<int>(counts.size()) && p.row >= 0 &&
           p.row < counts[static_cast<std::size_t>(p.section)];
}

}  // namespace

// Stops at the first change that doesn't fit, with its reason in `error`; on success `error` is
// left as it was. The batch itself isn't changed, so it has to be cleared separately before it is
// used for another update.
std::optional<ListUpdateBatch::Mapping> ListUpdateBatch::resolve(const std::vector<int>& oldCounts,
                                                                 const std::vector<int>& newCounts,
                                                                 std::string& error) const {
    const int oldSections = static_cast<int>(oldCounts.size());
    const int newSections = static_cast<int>(newCounts.size());

    // Sets make a section named twice count once in the sums below.
    std::set<int> deletedSections, reloadedSections, insertedSections;
    for (int s : deletedSections_) {
        if (s < 0 || s >= oldSections) {
            error = "cannot delete section " + std::to_string(s) + ": there are " + std::to_string(oldSections) +
                    " sections before the update";
            return std::nullopt;
        }
        deletedSections.insert(s);
    }
    for (int s : reloadedSections_) {
        // Needs the deleted sections complete, since a section can't be both deleted and reloaded.
        if (s < 0 || s >= oldSections || deletedSections.count(s)) {
            error = "cannot reload section " + std::to_string(s);
            return std::nullopt;
        }
        reloadedSections.insert(s);
    }
    for (int s : insertedSections_) {
        if (s < 0 || s >= newSections) {
            error = "cannot insert section " + std::to_string(s) + ": there are " + std::to_string(newSections) +
                    " sections after the update";
            return std::nullopt;
        }
        insertedSections.insert(s);
    }
    // Reloads don't enter the sum: 3 sections, 1 deleted and 2 inserted must give 4.
    const int expectedSections =
        oldSections - static_cast<int>(deletedSections.size()) + static_cast<int>(insertedSections.size());
    if (expectedSections != newSections) {
        error = "the number of sections after the update (" + std::to_string(newSections) +
                ") must equal the number before (" + std::to_string(oldSections) + ") plus inserted (" +
                std::to_string(insertedSections.size()) + ") minus deleted (" + std::to_string(deletedSections.size()) +
                ")";
        return std::nullopt;
    }

    // Old section → new section, survivors in order.
    std::vector<int> sectionMap(static_cast<std::size_t>(oldSections), -1);
    {
        // Survivors take the lowest new indexes that no insertion claims. With 3 old sections,
        // section 1 deleted and one inserted at 0, old 0 goes to 1 and old 2 to 2, while old 1
        // keeps -1.
        int next = 0;
        for (int s = 0; s < oldSections; ++s) {
            if (deletedSections.count(s)) continue;
            while (insertedSections.count(next)) ++next;
            sectionMap[static_cast<std::size_t>(s)] = next++;
        }
    }

    // Rows leaving each old section and arriving in each new one.
    std::vector<std::set<int>> gone(static_cast<std::size_t>(oldSections));
    std::vector<std::set<int>> reloadedRows(static_cast<std::size_t>(oldSections));
    std::vector<std::set<int>> arriving(static_cast<std::size_t>(newSections));
    for (const IndexPath& p : deleted_) {
        if (!inRange(p, oldCounts)) {
            error = "cannot delete row " + text(p) + ": it does not exist before the update";
            return std::nullopt;
        }
        // The whole section goes or is asked for again, so its single row deletions add nothing,
        // though they must still be in range.
        if (deletedSections.count(p.section) || reloadedSections.count(p.section)) continue;
        gone[static_cast<std::size_t>(p.section)].insert(p.row);
    }
    for (const IndexPath& p : reloaded_) {
        if (!inRange(p, oldCounts)) {
            error = "cannot reload row " + text(p) + ": it does not exist before the update";
            return std::nullopt;
        }
        // At this point `gone` holds deletions alone, as moves are entered further down.
        if (gone[static_cast<std::size_t>(p.section)].count(p.row)) {
            error = "row " + text(p) + " is both deleted and reloaded";
            return std::nullopt;
        }
        // A reloaded row is kept apart from `gone` because it still takes up a place in the new
        // section.
        reloadedRows[static_cast<std::size_t>(p.section)].insert(p.row);
    }
    for (const IndexPath& p : inserted_) {
        if (!inRange(p, newCounts)) {
            error = "cannot insert row " + text(p) + ": it does not exist after the update";
            return std::nullopt;
        }
        // An inserted section has no old section to be checked against, so its rows need no entry
        // here.
        if (insertedSections.count(p.section)) continue;
        arriving[static_cast<std::size_t>(p.section)].insert(p.row);
    }
    for (const auto& [from, to] : moved_) {
        // A move needs a section that survives at its old end and one that existed before at its
        // new end.
        if (!inRange(from, oldCounts) || !inRange(to, newCounts) || deletedSections.count(from.section) ||
            insertedSections.count(to.section)) {
            error = "cannot move row " + text(from) + " to " + text(to);
            return std::nullopt;
        }
        auto& leaving = gone[static_cast<std::size_t>(from.section)];
        auto& coming = arriving[static_cast<std::size_t>(to.section)];
        // This also catches two moves that share an end: after 0/1 to 0/3, a move of 0/1 to 0/4 is
        // refused because row 1 is already leaving.
        if (leaving.count(from.row) || coming.count(to.row)) {
            error = "row " + text(from) + " or " + text(to) + " takes part in two changes";
            return std::nullopt;
        }
        leaving.insert(from.row);
        coming.insert(to.row);
    }

    Mapping mapping;
    mapping.newPosition.resize(static_cast<std::size_t>(oldSections));
    for (int s = 0; s < oldSections; ++s) {
        const auto su = static_cast<std::size_t>(s);
        // Every row starts as gone; the sections skipped below stay that way. A negative count
        // gives no rows.
        mapping.newPosition[su].assign(static_cast<std::size_t>(std::max(0, oldCounts[su])), std::nullopt);
        const int t = sectionMap[su];
        // A reloaded section may change its row count freely, so the check below is passed over.
        if (t < 0 || reloadedSections.count(s)) continue;
        const auto tu = static_cast<std::size_t>(t);
        // With 5 rows, 2 leaving and 1 arriving, the new section must have 4.
        const int expected = oldCounts[su] - static_cast<int>(gone[su].size()) + static_cast<int>(arriving[tu].size());
        if (expected != newCounts[tu]) {
            error = "the number of rows in section " + std::to_string(t) + " after the update (" +
                    std::to_string(newCounts[tu]) + ") must equal the number before (" + std::to_string(oldCounts[su]) +
                    ") plus inserted or moved in (" + std::to_string(arriving[tu].size()) +
                    ") minus deleted or moved out (" + std::to_string(gone[su].size()) + ")";
            return std::nullopt;
        }
        // The same walk as for sections. With 4 rows, row 1 deleted and one inserted at 0, old
        // rows 0, 2 and 3 go to 1, 2 and 3.
        int newRow = 0;
        for (int r = 0; r < oldCounts[su]; ++r) {
            if (gone[su].count(r)) continue;
            while (arriving[tu].count(newRow)) ++newRow;
            // A reloaded row stays nullopt, yet newRow still advances past its place, or the rows
            // after it would land one too high.
            if (!reloadedRows[su].count(r)) mapping.newPosition[su][static_cast<std::size_t>(r)] = IndexPath{t, newRow};
            ++newRow;
        }
    }
    // Moved rows were in `gone`, so the walk passed them over. Their targets are written last,
    // which also gives a row moved out of a reloaded section its new place.
    for (const auto& [from, to] : moved_)
        mapping.newPosition[static_cast<std::size_t>(from.section)][static_cast<std::size_t>(from.row)] = to;
    return mapping;
}

}  // namespace ui
