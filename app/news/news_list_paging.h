#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>

namespace ui {
class RefreshControl;
}

// Where a news list that loads page by page stands: the page shown last, the
// number of pages the server reported, and which load of page 1 is the
// latest (a later load of page 1 replaces the rows of every load before it).
struct NewsListPaging {
    int currentPage = 1;
    int totalPage = 0;

    // Starts a load of `page`; its reply counts while isLatest(mark).
    std::uint64_t begin(int page) {
        if (page == 1) ++generation_;
        return generation_;
    }
    bool isLatest(std::uint64_t mark) const { return mark == generation_; }

    // The reply of `page` came, reporting `total` pages.
    void arrived(int page, long long total) {
        totalPage = static_cast<int>(std::min<long long>(total, 1 << 30));
        currentPage = page;
    }

    // The page after the shown one; none past the reported last page.
    std::optional<int> next() const {
        const int page = currentPage + 1;
        if (totalPage < page) return std::nullopt;
        return page;
    }

    // The page a pull-up loads: next(); past the last page none, with
    // "无数据" shown and `footer` (when there is one) done refreshing.
    std::optional<int> nextForPullUp(ui::RefreshControl* footer) const;

    // Whether the list has no further page to pull up to (its footer hides).
    bool showsLastPage() const { return totalPage == 0 || totalPage == 1 || totalPage == currentPage; }

private:
    std::uint64_t generation_ = 0;
};
