/*
 * Runs view animations without frames: an animation is an entry in one shared list plus two tasks
 * on the main run loop, one calling didStart after the delay and one calling didStop at the end.
 * The tasks hold the entry weakly, so the list is what keeps it alive. Taking it out of the list
 * is how a replaced or removed animation is cancelled.
 */
#include "platform/ui/layer_animation.h"

#include <vector>

#include "platform/runtime/run_loop.h"
#include "platform/ui/view.h"

namespace ui {
namespace {

struct Running {
    std::weak_ptr<View> view;
    std::string key;
    std::shared_ptr<LayerAnimation> animation;
    bool started = false;
};

// Animations in flight, by view; entries go when they stop.
std::vector<std::shared_ptr<Running>>& running() {
    static std::vector<std::shared_ptr<Running>> list;
    return list;
}

void drop(const std::shared_ptr<Running>& entry) {
    auto& list = running();
    std::erase(list, entry);
}

// The entry leaves the list before didStop runs, so a callback that adds or looks up an animation
// under the same key no longer meets this one.
void stop(const std::shared_ptr<Running>& entry, bool finished) {
    drop(entry);
    if (entry->animation->didStop) entry->animation->didStop(*entry->animation, finished);
}

}  // namespace

void LayerAnimator::add(const std::shared_ptr<View>& view, LayerAnimation animation, const std::string& key) {
    if (!view) return;
    // Walks a copy, because stop() erases from the list and didStop may change it further.
    for (auto& entry : std::vector(running()))
        if (entry->view.lock() == view && entry->key == key) stop(entry, false);
    auto entry = std::make_shared<Running>();
    entry->view = view;
    entry->key = key;
    entry->animation = std::make_shared<LayerAnimation>(std::move(animation));
    running().push_back(entry);
    std::weak_ptr<Running> weak = entry;
    auto& loop = platform::RunLoop::main();
    // Negative times count as 0. A delay of 0.5 and a duration of 0.25 start at 0.5 and stop at
    // 0.75.
    const double delay = entry->animation->beginDelay > 0 ? entry->animation->beginDelay : 0;
    const double duration = entry->animation->duration > 0 ? entry->animation->duration : 0;
    loop.postAfter(delay, [weak] {
        auto e = weak.lock();
        if (!e || e->view.expired()) return;
        e->started = true;
        if (e->animation->didStart) e->animation->didStart(*e->animation);
    });
    loop.postAfter(delay + duration, [weak] {
        auto e = weak.lock();
        if (!e) return;
        const auto& list = running();
        if (std::find(list.begin(), list.end(), e) == list.end()) return;
        // A view that died while the animation ran makes it stop as unfinished.
        stop(e, !e->view.expired());
    });
}

// An entry counts from add(), so one still waiting out its delay is found too. The list's entry
// owns the result, so don't keep the pointer past the stop.
const LayerAnimation* LayerAnimator::animation(const View& view, const std::string& key) {
    for (auto& entry : running())
        if (entry->view.lock().get() == &view && entry->key == key) return entry->animation.get();
    return nullptr;
}

void LayerAnimator::removeAll(View& view) {
    for (auto& entry : std::vector(running()))
        if (entry->view.lock().get() == &view) stop(entry, false);
}

}  // namespace ui
