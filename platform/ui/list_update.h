#pragma once

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/ui/index_path.h"

namespace ui {

// The changes of one batch update of a sectioned list (table or collection
// view), checked against the counts before and after. Deletions and reloads
// name positions before the update, insertions positions after it, as the
// platform's batch updates do; a move names its old and its new position.
class ListUpdateBatch {
public:
    void insertSections(const std::vector<int>& sections);
    void deleteSections(const std::vector<int>& sections);
    void reloadSections(const std::vector<int>& sections);
    void insertItems(const std::vector<IndexPath>& items);
    void deleteItems(const std::vector<IndexPath>& items);
    void reloadItems(const std::vector<IndexPath>& items);
    void moveItem(const IndexPath& from, const IndexPath& to);

    bool empty() const;
    void clear() { *this = ListUpdateBatch(); }

    // Where each position before the update went: newPosition[s][r] for old
    // section s, old row r; nullopt for a row that was deleted or reloaded
    // (its content must be asked for again) or whose section went.
    struct Mapping {
        std::vector<std::vector<std::optional<IndexPath>>> newPosition;
        std::optional<IndexPath> map(const IndexPath& old) const;
        // The positions in `old` that survived, at their new places (a
        // list's selection after the update).
        std::set<IndexPath> map(const std::set<IndexPath>& old) const;

        // Moves a list's visible views to their positions after the update;
        // each view whose position went is handed to `drop(old, view)` for
        // reuse. `drop` may touch `visible`: it is replaced afterwards.
        template <class V, class Drop>
        void remap(std::map<IndexPath, std::shared_ptr<V>>& visible, Drop&& drop) const {
            std::map<IndexPath, std::shared_ptr<V>> kept;
            for (auto& [ip, view] : std::map(visible)) {
                if (auto moved = map(ip))
                    kept[*moved] = view;
                else
                    drop(ip, view);
            }
            visible = std::move(kept);
        }
    };

    // The mapping, or nullopt with `error` set when the batch does not fit
    // the counts: a position out of range, or a section (or row) count after
    // the update that is not the count before plus insertions minus
    // deletions.
    std::optional<Mapping> resolve(const std::vector<int>& oldCounts, const std::vector<int>& newCounts,
                                   std::string& error) const;

private:
    std::vector<int> insertedSections_;
    std::vector<int> deletedSections_;
    std::vector<int> reloadedSections_;
    std::vector<IndexPath> inserted_;
    std::vector<IndexPath> deleted_;
    std::vector<IndexPath> reloaded_;
    std::vector<std::pair<IndexPath, IndexPath>> moved_;
};

}  // namespace ui
