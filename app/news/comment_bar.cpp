/*
 * Animates a bar and the table above it together, so they stay joined.
 */
#include "app/news/comment_bar.h"

#include <utility>

#include "platform/ui/view.h"

void animateCommentBar(std::shared_ptr<ui::View> bar, std::shared_ptr<ui::View> table, ui::Float top, double duration) {
    ui::View::animate(duration, [bar = std::move(bar), table = std::move(table), top] {
        ui::Rect b = bar->frame();
        b.origin.y = top;
        bar->setFrame(b);
        ui::Rect t = table->frame();
        // The height equals the bar's top, which presumes a table starting at y 0.
        t.size.height = top;
        table->setFrame(t);
    });
}
