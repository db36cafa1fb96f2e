#pragma once

#include <cstddef>

// The page counter of the hall's paged lists (the combined query, the news
// lists, the common questions). The number advances only when a page has
// arrived, so a page that failed is asked for again by the next pull-up; a
// page shorter than the page size ends the list until a pull-down starts it
// afresh.
class HallPaging {
public:
    static constexpr const char* kEndMessage = "再也没有更多啦~~";

    explicit HallPaging(int pageSize) : pageSize_(pageSize) {}

    int pageSize() const { return pageSize_; }
    // The last page that arrived (0 before the first).
    int loaded() const { return loaded_; }
    // The page the next request asks for.
    int next() const { return loaded_ + 1; }
    bool isNull() const { return isNull_; }

    // A page of `count` records arrived for `page`.
    void arrived(int page, std::size_t count) {
        if (page > loaded_) loaded_ = page;
        if (count < static_cast<std::size_t>(pageSize_)) isNull_ = true;
    }
    // A pull-down: the list starts again from page 1.
    void reset() {
        loaded_ = 0;
        isNull_ = false;
    }

private:
    int pageSize_;
    int loaded_ = 0;
    bool isNull_ = false;
};
