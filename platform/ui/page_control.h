#pragma once

#include <optional>

#include "platform/ui/control.h"

namespace ui {

// A row of dots, one per page, the current one highlighted. A tap on the
// left half goes one page back, on the right half one page on, and sends
// ValueChanged when the page changed. With defersCurrentPageDisplay the
// dots keep showing the old page until updateCurrentPageDisplay.
class PageControl : public Control {
public:
    static constexpr Float kDotDiameter = 7;
    static constexpr Float kDotSpacing = 9;
    static constexpr Float kHeight = 37;

    explicit PageControl(const Rect& frame = Rect::zero());

    int numberOfPages() const { return pages_; }
    // Not below 0; the current page is kept inside.
    void setNumberOfPages(int pages);
    int currentPage() const { return current_; }
    // Clamped to 0 … numberOfPages − 1.
    void setCurrentPage(int page);
    bool hidesForSinglePage() const { return hidesForSinglePage_; }
    void setHidesForSinglePage(bool hides) { hidesForSinglePage_ = hides; setNeedsDisplay(); }
    bool defersCurrentPageDisplay() const { return defers_; }
    void setDefersCurrentPageDisplay(bool defers) { defers_ = defers; }
    void updateCurrentPageDisplay();
    // The page the dots show.
    int displayedPage() const { return displayed_; }

    // Defaults: white at 20 % for the dots, white for the current one.
    const std::optional<Color>& pageIndicatorTintColor() const { return dotTint_; }
    void setPageIndicatorTintColor(std::optional<Color> color) { dotTint_ = color; setNeedsDisplay(); }
    const std::optional<Color>& currentPageIndicatorTintColor() const { return currentDotTint_; }
    void setCurrentPageIndicatorTintColor(std::optional<Color> color) { currentDotTint_ = color; setNeedsDisplay(); }

    // The room the dots of `pages` pages take.
    Size sizeForNumberOfPages(int pages) const;
    // Nothing shows (or is drawn) for a single page when hidesForSinglePage.
    bool showsDots() const;

    Size sizeThatFits(Size size) const override;
    void endTracking(const Touch* touch, const Event* event) override;
    void draw(Canvas& canvas, const Rect& rect) override;

private:
    int pages_ = 0;
    int current_ = 0;
    int displayed_ = 0;
    bool hidesForSinglePage_ = false;
    bool defers_ = false;
    std::optional<Color> dotTint_;
    std::optional<Color> currentDotTint_;
};

}  // namespace ui
