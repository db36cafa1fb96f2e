#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/view.h"

namespace ui {
class Button;
}

// What one page of the emoji keyboard reports.
class FacialViewDelegate {
public:
    virtual ~FacialViewDelegate() = default;
    virtual void selectedFacialView(const std::string& face) = 0;
    // The argument is always absent.
    virtual void deleteSelected(const std::optional<std::string>& text) = 0;
    virtual void sendFace() = 0;
};

// One page of the emoji keyboard: an 8 × 5 grid of emoji buttons (tag = the
// face's index) with a send button and a delete button (tag 10000) in the
// last row's two rightmost cells.
class FacialView : public ui::View {
public:
    static constexpr int kDeleteTag = 10000;

    explicit FacialView(const ui::Rect& frame);

    const std::vector<std::string>& faces() const { return faces_; }
    void setDelegate(std::weak_ptr<FacialViewDelegate> delegate) { delegate_ = std::move(delegate); }
    std::shared_ptr<FacialViewDelegate> delegate() const { return delegate_.lock(); }

    // Builds the buttons from the page's own frame; both arguments are
    // ignored (the face panel passes page 1 and 30 × 30).
    void loadFacialView(int page, const ui::Size& size);

    void selected(const ui::Button& button);
    void sendAction();

private:
    std::vector<std::string> faces_;
    std::weak_ptr<FacialViewDelegate> delegate_;
};
