#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/label.h"

namespace ui {

// A label whose plain text carries tappable links: each link is a range of
// the text (UTF-16 units) with the address it stands for, drawn in the link
// colour. A tap that lands on a link's characters calls the handler with its
// address; a tap elsewhere does nothing. Takes touches from creation.
class LinkLabel : public Label {
public:
    struct Link {
        Range range;
        std::string address;
        bool operator==(const Link&) const = default;
    };
    using Handler = std::function<void(const std::string& address)>;

    explicit LinkLabel(const Rect& frame = Rect::zero());

    // The text and its links; links outside the text are dropped.
    void setText(std::string text, std::vector<Link> links);
    using Label::setText;
    const std::vector<Link>& links() const { return links_; }

    const Color& linkColor() const { return linkColor_; }
    void setLinkColor(const Color& color);

    // Holds the handler; capture the owner weakly.
    void setLinkHandler(Handler handler) { handler_ = std::move(handler); }

    // The link under a point of the label's bounds.
    std::optional<Link> linkAtPoint(Point point) const;
    // The boxes of a link's characters, one per line it covers, in the
    // label's coordinates.
    std::vector<Rect> rectsForLink(std::size_t index) const;

    void touchesEnded(const TouchSet& touches, const Event& event) override;

private:
    void applyLinkAttributes();
    std::vector<Rect> rectsForRange(Range range) const;

    std::vector<Link> links_;
    Color linkColor_ = Color::rgb(0, 122, 255);
    Handler handler_;
};

}  // namespace ui
