/*
 * Colours link ranges in a label's text and works out which link a tap hit. The links are kept
 * beside the plain text; colouring builds an attributed string from both. Hit testing lays the
 * plain text out again with the label's own settings and measures a box for each piece of a link,
 * so nothing about positions is cached.
 */
#include "platform/ui/link_label.h"

#include <algorithm>

#include "platform/text/utf16.h"
#include "platform/ui/event.h"
#include "platform/ui/text_measurer.h"

namespace ui {

LinkLabel::LinkLabel(const Rect& frame) : Label(frame) { setUserInteractionEnabled(true); }

void LinkLabel::setText(std::string text, std::vector<Link> links) {
    const std::size_t length = platform::utf16Length(text);
    // Ranges are checked here so that colouring and measuring can rely on them. In a text of 10
    // units, a link at 7 of length 3 ends at 10 and stays; one at 8 of length 3 ends at 11 and
    // goes.
    std::erase_if(links, [length](const Link& link) { return link.range.length == 0 || link.range.end() > length; });
    links_ = std::move(links);
    Label::setText(std::move(text));
    applyLinkAttributes();
}

void LinkLabel::setLinkColor(const Color& color) {
    linkColor_ = color;
    applyLinkAttributes();
}

void LinkLabel::applyLinkAttributes() {
    if (links_.empty()) {
        // Back to the plain text, which clearing the attributed one would empty.
        std::string plain = text();
        setAttributedText(std::nullopt);
        Label::setText(std::move(plain));
        return;
    }
    // Starting from the plain text each time keeps no colour from earlier links or an earlier link
    // colour.
    AttributedString shown(text());
    for (const auto& link : links_) shown.addForegroundColor(link.range, linkColor_);
    setAttributedText(std::move(shown));
}

std::vector<Rect> LinkLabel::rectsForRange(Range range) const {
    std::vector<Rect> rects;
    const Rect b = bounds();
    const Rect textBox = textRectForBounds(b, numberOfLines());
    const Float height = std::min(textBox.height(), b.height());
    // The text block is centred vertically: 20 high in bounds of 40, it starts 10 below the top.
    const Point origin{b.minX(), b.minY() + (b.height() - height) / 2};
    TextLayoutOptions options;
    options.maxSize = Size{b.width(), height};
    options.lineBreakMode = lineBreakMode();
    options.numberOfLines = numberOfLines();
    options.alignment = textAlignment();
    auto& measurer = TextMeasurer::shared();
    const Font font = effectiveFont();
    const TextLayout layout = measurer.layoutLines(text(), font, options);
    for (const auto& line : layout.lines) {
        const std::size_t from = std::max(range.location, line.range.location);
        const std::size_t to = std::min(range.end(), line.range.end());
        if (from >= to) continue;
        const std::string before =
            platform::utf16Substring(text(), line.range.location, from - line.range.location);
        const std::string part = platform::utf16Substring(text(), from, to - from);
        // The line frame carries the alignment; the width of the text before the piece gives the
        // rest of the offset.
        const Float x = line.frame.minX() + measurer.sizeOfLine(before, font).width;
        const Float w = measurer.sizeOfLine(part, font).width;
        rects.emplace_back(origin.x + x, origin.y + line.frame.minY(), w, line.frame.height());
    }
    return rects;
}

std::vector<Rect> LinkLabel::rectsForLink(std::size_t index) const {
    if (index >= links_.size()) return {};
    return rectsForRange(links_[index].range);
}

std::optional<LinkLabel::Link> LinkLabel::linkAtPoint(Point point) const {
    // Where links overlap, the one earlier in the list wins.
    for (std::size_t i = 0; i < links_.size(); ++i)
        for (const Rect& r : rectsForLink(i))
            if (r.contains(point)) return links_[i];
    return std::nullopt;
}

void LinkLabel::touchesEnded(const TouchSet& touches, const Event& event) {
    if (touches.empty() || !handler_) {
        Label::touchesEnded(touches, event);
        return;
    }
    const Point point = (*touches.begin())->locationInView(this);
    if (auto link = linkAtPoint(point)) {
        // The call goes through a copy, so the handler may replace itself with setLinkHandler()
        // while it runs.
        auto handler = handler_;
        handler(link->address);
        return;
    }
    Label::touchesEnded(touches, event);
}

}  // namespace ui
