/*
 * Checks views on their own: subview order, move hooks, geometry, hit testing, layout, tint and
 * animation. Where order matters, views are told apart by integer tags, or by Recorder, whose
 * instances write their hooks into one shared log so that the order across parent and child can be
 * read as a single list. Those tests clear the log before the step they check, since building the
 * tree already adds entries. The animation tests need the main loop fixture and move its time
 * forward with advance().
 */
#include "platform/ui/view.h"

#include <gtest/gtest.h>

#include <numbers>
#include <string>
#include <vector>

#include "platform/ui/keyboard.h"
#include "tests/support/main_loop_fixture.h"

using namespace ui;

namespace {

// The list runs from back to front, so one comparison covers both the order and which views are
// there.
std::vector<int> tags(const View& view) {
    std::vector<int> out;
    for (const auto& s : view.subviews()) out.push_back(s->tag());
    return out;
}

std::shared_ptr<View> tagged(int tag, Rect frame = {}) {
    auto v = std::make_shared<View>(frame);
    v->setTag(tag);
    return v;
}

// Compares with a small tolerance, since a quarter turn through sine and cosine does not give
// exact zeros.
void expectRect(const Rect& actual, const Rect& expected) {
    EXPECT_NEAR(actual.x(), expected.x(), 1e-9);
    EXPECT_NEAR(actual.y(), expected.y(), 1e-9);
    EXPECT_NEAR(actual.width(), expected.width(), 1e-9);
    EXPECT_NEAR(actual.height(), expected.height(), 1e-9);
}

// A root that counts as a window, as the controllers layer's window does.
class TestWindow : public View {
public:
    using View::View;
    // window() looks for a view that answers true here; without one in the tree it gives null.
    bool isWindow() const override { return true; }
};

// The log is borrowed, not owned. Tests declare it before the views, so it is destroyed after them
// and hooks that run during their destruction still have somewhere to write.
class Recorder : public View {
public:
    explicit Recorder(std::vector<std::string>* log, std::string name) : log_(log), name_(std::move(name)) {}
    void layoutSubviews() override { log_->push_back(name_ + ".layout"); }
    // The suffix tells leaving from entering, which the did-move hooks do not: they log the same
    // word both ways.
    void willMoveToSuperview(View* s) override { log_->push_back(name_ + (s ? ".willMove" : ".willMoveNull")); }
    void didMoveToSuperview() override { log_->push_back(name_ + ".didMove"); }
    void willMoveToWindow(View* w) override { log_->push_back(name_ + (w ? ".willWindow" : ".willWindowNull")); }
    void didMoveToWindow() override { log_->push_back(name_ + ".didWindow"); }

private:
    std::vector<std::string>* log_;
    std::string name_;
};

}  // namespace

TEST(ViewHierarchy, SubviewOrderOperations) {
    auto root = std::make_shared<View>();
    auto a = tagged(1), b = tagged(2), c = tagged(3), d = tagged(4);
    root->addSubview(a);
    root->addSubview(b);
    root->addSubview(c);
    EXPECT_EQ(tags(*root), (std::vector<int>{1, 2, 3}));

    root->insertSubview(d, 1);
    EXPECT_EQ(tags(*root), (std::vector<int>{1, 4, 2, 3}));
    // The view leaves its old place before the new one is found: {1, 4, 2, 3} without 1 is {4, 2,
    // 3}, and 1 then goes in front of 3.
    root->insertSubviewAboveSubview(a, c);  // moves an existing subview
    EXPECT_EQ(tags(*root), (std::vector<int>{4, 2, 3, 1}));
    root->insertSubviewBelowSubview(a, d);
    EXPECT_EQ(tags(*root), (std::vector<int>{1, 4, 2, 3}));
    root->bringSubviewToFront(a);
    EXPECT_EQ(tags(*root), (std::vector<int>{4, 2, 3, 1}));
    root->sendSubviewToBack(c);
    EXPECT_EQ(tags(*root), (std::vector<int>{3, 4, 2, 1}));
    // Swaps the two ends and leaves the middle alone: {3, 4, 2, 1} becomes {1, 4, 2, 3}.
    root->exchangeSubviewAtIndex(0, 3);
    EXPECT_EQ(tags(*root), (std::vector<int>{1, 4, 2, 3}));
    root->exchangeSubviewAtIndex(0, 9);  // out of range: nothing
    EXPECT_EQ(tags(*root), (std::vector<int>{1, 4, 2, 3}));
    root->addSubview(b);  // adding again brings it to the front
    EXPECT_EQ(tags(*root), (std::vector<int>{1, 4, 3, 2}));

    b->removeFromSuperview();
    EXPECT_EQ(tags(*root), (std::vector<int>{1, 4, 3}));
    EXPECT_EQ(b->superview(), nullptr);

    // Moving to another superview takes it out of the first.
    auto other = std::make_shared<View>();
    other->addSubview(c);
    EXPECT_EQ(tags(*root), (std::vector<int>{1, 4}));
    EXPECT_EQ(c->superview(), other);

    // No cycles: an ancestor or the view itself cannot become a subview.
    a->addSubview(d);
    d->addSubview(root);
    d->addSubview(d);
    EXPECT_EQ(root->superview(), nullptr);
    EXPECT_TRUE(d->subviews().empty());
    EXPECT_TRUE(d->isDescendantOfView(root.get()));
    EXPECT_FALSE(root->isDescendantOfView(d.get()));
}

TEST(ViewHierarchy, SubviewsAddedInConstructorsKnowTheirSuperview) {
    struct Card : View {
        std::shared_ptr<View> inner = std::make_shared<View>();
        // No shared pointer owns the card while its constructor runs, so the subview's link to it
        // cannot be built from one at this point. It still has to lead to the card later.
        Card() { addSubview(inner); }
    };
    auto card = std::make_shared<Card>();
    EXPECT_EQ(card->inner->superview(), card);
    // The superview may die first: the subview lives on, detached.
    auto inner = card->inner;
    card.reset();
    EXPECT_EQ(inner->superview(), nullptr);
}

TEST(ViewHierarchy, ViewWithTagSearchesDepthFirst) {
    auto root = tagged(100);
    auto first = tagged(1), second = tagged(5);
    auto deep = tagged(2), deeper = tagged(5);
    // Tag 5 occurs twice: right under the root, and three levels down in the first branch. A
    // search level by level would find the other one.
    root->addSubview(first);
    root->addSubview(second);
    first->addSubview(deep);
    deep->addSubview(deeper);
    EXPECT_EQ(root->viewWithTag(5), deeper);  // the first branch is searched to the bottom first
    EXPECT_EQ(root->viewWithTag(100), root);
    EXPECT_EQ(second->viewWithTag(5), second);
    EXPECT_EQ(root->viewWithTag(7), nullptr);
    EXPECT_EQ(root->viewWithTagAs<View>(2), deep);
}

TEST(ViewHierarchy, MoveHooksRunInOrderAndReachTheWholeSubtree) {
    std::vector<std::string> log;
    auto window = std::make_shared<TestWindow>(Rect{0, 0, 320, 568});
    auto parent = std::make_shared<Recorder>(&log, "p");
    auto child = std::make_shared<Recorder>(&log, "c");
    parent->addSubview(child);
    log.clear();
    window->addSubview(parent);
    // The superview hooks enclose the window hooks, and in both window rounds the parent comes
    // before the child. The child logs no superview hook, as its own superview stays the same.
    EXPECT_EQ(log, (std::vector<std::string>{"p.willMove", "p.willWindow", "c.willWindow", "p.didWindow",
                                             "c.didWindow", "p.didMove"}));
    EXPECT_EQ(child->window(), window);
    log.clear();
    parent->removeFromSuperview();
    EXPECT_EQ(log, (std::vector<std::string>{"p.willMoveNull", "p.willWindowNull", "c.willWindowNull",
                                             "p.didWindow", "c.didWindow", "p.didMove"}));
    EXPECT_EQ(child->window(), nullptr);
}

TEST(ViewGeometry, FrameBoundsAndCenterStayConsistent) {
    auto v = std::make_shared<View>(Rect{10, 20, 100, 50});
    EXPECT_EQ(v->center(), (Point{60, 45}));
    EXPECT_EQ(v->bounds(), (Rect{0, 0, 100, 50}));

    v->setCenter({100, 100});
    EXPECT_EQ(v->frame(), (Rect{50, 75, 100, 50}));
    // Half the new size is taken off the centre: 100 - 20 = 80 and 100 - 10 = 90.
    v->setBounds({0, 0, 40, 20});  // size change keeps the centre
    EXPECT_EQ(v->frame(), (Rect{80, 90, 40, 20}));
    v->setBounds({5, 7, 40, 20});  // origin change scrolls, the frame stays
    EXPECT_EQ(v->frame(), (Rect{80, 90, 40, 20}));

    // A transform turns around the centre; bounds do not change.
    v->setBounds({0, 0, 100, 50});
    v->setCenter({100, 100});
    // The frame is the box around the transformed bounds: doubled, 100 × 50 becomes 200 × 100
    // around (100, 100), so it starts at (0, 50). The quarter turn below swaps the sides to 50 ×
    // 100, starting at (75, 50).
    v->setTransform(AffineTransform::makeScale(2, 2));
    expectRect(v->frame(), {0, 50, 200, 100});
    EXPECT_EQ(v->bounds().size, (Size{100, 50}));
    v->setTransform(AffineTransform::makeRotation(std::numbers::pi / 2));
    expectRect(v->frame(), {75, 50, 50, 100});
    // Setting the frame under a scale keeps the scale: the bounds shrink.
    v->setTransform(AffineTransform::makeScale(2, 2));
    // The centre moves to (50, 50) and the bounds become 100 / 2 = 50 on each side. Without the
    // scale the frame is then 50 - 25 = 25 from both edges.
    v->setFrame({0, 0, 100, 100});
    expectRect(v->frame(), {0, 0, 100, 100});
    EXPECT_EQ(v->bounds().size, (Size{50, 50}));
    v->setTransform(AffineTransform::identity());
    expectRect(v->frame(), {25, 25, 50, 50});
}

TEST(ViewGeometry, ConvertsPointsThroughOffsetsTransformsAndScrolling) {
    auto root = std::make_shared<View>(Rect{0, 0, 320, 480});
    auto a = std::make_shared<View>(Rect{10, 20, 200, 200});
    auto b = std::make_shared<View>(Rect{5, 5, 50, 50});
    root->addSubview(a);
    a->addSubview(b);
    // A null target means the top of the tree. The offsets add up: 1 + 5 + 10 = 16 and 1 + 5 + 20
    // = 26.
    EXPECT_EQ(b->convertPointToView({1, 1}, nullptr), (Point{16, 26}));
    EXPECT_EQ(b->convertPointToView({1, 1}, a.get()), (Point{6, 6}));
    EXPECT_EQ(root->convertPointToView({16, 26}, b.get()), (Point{1, 1}));
    EXPECT_EQ(b->convertPointFromView({16, 26}, nullptr), (Point{1, 1}));
    EXPECT_EQ(b->convertRectToView({0, 0, 10, 10}, root.get()), (Rect{15, 25, 10, 10}));

    a->setBounds({0, 100, 200, 200});  // scrolled down by 100
    // The bounds origin is taken off on the way up: 5 - 100 + 20 = -75.
    EXPECT_EQ(b->convertPointToView({0, 0}, nullptr), (Point{15, -75}));

    a->setBounds({0, 0, 200, 200});
    a->setTransform(AffineTransform::makeScale(2, 2));  // around a's centre (110, 120)
    // The corner lies 95 left of and above the middle of `a`, at (100, 100) in its own points.
    // Doubled, that is 190 away from the centre, which gives (-80, -70).
    const Point p = b->convertPointToView({0, 0}, nullptr);
    EXPECT_NEAR(p.x, 110 + 2 * (5 - 100), 1e-9);
    EXPECT_NEAR(p.y, 120 + 2 * (5 - 100), 1e-9);
    const Point back = b->convertPointFromView(p, nullptr);
    EXPECT_NEAR(back.x, 0, 1e-9);
    EXPECT_NEAR(back.y, 0, 1e-9);
}

TEST(ViewGeometry, AutoresizingFollowsTheSuperviewSize) {
    struct Case {
        AutoresizingMask mask;
        Rect expected;  // child starts at (10, 10, 100, 40) in a 320 × 100 superview grown to 640 × 200
    };
    using M = AutoresizingMask;
    // The superview grows by 320 across and 100 down, and the flexible parts share this in
    // proportion to their old sizes. The margins start at 10 left, 210 right, 10 top and 50
    // bottom. With a flexible top and height, 10 and 40, the child moves down by 20 and grows by
    // 80.
    const Case cases[] = {
        {M::None, {10, 10, 100, 40}},
        {M::FlexibleWidth, {10, 10, 420, 40}},
        {M::FlexibleLeftMargin, {330, 10, 100, 40}},
        {M::FlexibleRightMargin, {10, 10, 100, 40}},
        // Shared in proportion to width 100 and right margin 210.
        {M::FlexibleWidth | M::FlexibleRightMargin, {10, 10, 100 + 320.0 * 100 / 310, 40}},
        {M::FlexibleLeftMargin | M::FlexibleRightMargin, {10 + 320.0 * 10 / 220, 10, 100, 40}},
        {M::FlexibleHeight | M::FlexibleTopMargin, {10, 10 + 100.0 * 10 / 50, 100, 40 + 100.0 * 40 / 50}},
        {M::FlexibleBottomMargin, {10, 10, 100, 40}},
    };
    for (const Case& c : cases) {
        // expectRect reports a line shared by all cases, so the mask is needed to tell which one
        // failed.
        SCOPED_TRACE(static_cast<unsigned>(c.mask));
        auto parent = std::make_shared<View>(Rect{0, 0, 320, 100});
        auto child = std::make_shared<View>(Rect{10, 10, 100, 40});
        child->setAutoresizingMask(c.mask);
        parent->addSubview(child);
        parent->setFrame({0, 0, 640, 200});
        expectRect(child->frame(), c.expected);
    }

    // Nested views follow in turn; switching autoresizing off stops it.
    auto parent = std::make_shared<View>(Rect{0, 0, 100, 100});
    auto child = std::make_shared<View>(Rect{0, 0, 100, 100});
    auto grandchild = std::make_shared<View>(Rect{0, 0, 50, 50});
    child->setAutoresizingMask(M::FlexibleWidth);
    grandchild->setAutoresizingMask(M::FlexibleWidth);
    parent->addSubview(child);
    child->addSubview(grandchild);
    // The growth is passed on as an amount, not as a ratio: the child goes from 100 to 200, and
    // the grandchild gains the same 100 on its 50.
    parent->setFrame({0, 0, 200, 100});
    EXPECT_EQ(child->frame().width(), 200);
    EXPECT_EQ(grandchild->frame().width(), 150);
    parent->setAutoresizesSubviews(false);
    parent->setFrame({0, 0, 300, 100});
    EXPECT_EQ(child->frame().width(), 200);
}

TEST(ViewEvents, HitTestSkipsHiddenTransparentAndNonInteractiveViews) {
    auto root = std::make_shared<View>(Rect{0, 0, 320, 480});
    auto back = std::make_shared<View>(Rect{0, 0, 100, 100});
    auto front = std::make_shared<View>(Rect{50, 50, 100, 100});
    root->addSubview(back);
    root->addSubview(front);
    // The two views overlap from 50 to 100 in both directions, so this point is inside both.
    EXPECT_EQ(root->hitTest({60, 60}), front);  // the front-most wins
    EXPECT_EQ(root->hitTest({10, 10}), back);
    EXPECT_EQ(root->hitTest({300, 400}), root);
    EXPECT_EQ(root->hitTest({400, 10}), nullptr);

    front->setHidden(true);
    EXPECT_EQ(root->hitTest({60, 60}), back);
    front->setHidden(false);
    // Almost transparent counts as transparent for touches, while 0.5 below can be hit.
    front->setAlpha(0.005);
    EXPECT_EQ(root->hitTest({60, 60}), back);
    front->setAlpha(0.5);
    EXPECT_EQ(root->hitTest({60, 60}), front);

    // No interaction: neither the view nor its subviews are hit.
    auto inner = std::make_shared<View>(Rect{0, 0, 10, 10});
    front->addSubview(inner);
    // The point is (1, 1) inside `front` and so within `inner`, and it also lies over `back`,
    // which takes the hit once `front` is out.
    EXPECT_EQ(root->hitTest({51, 51}), inner);
    front->setUserInteractionEnabled(false);
    EXPECT_EQ(root->hitTest({51, 51}), back);

    // A subview outside its superview's bounds cannot be hit there, clipped
    // or not.
    auto outside = std::make_shared<View>(Rect{90, 0, 50, 20});
    back->addSubview(outside);
    EXPECT_EQ(root->hitTest({95, 5}), outside);
    EXPECT_EQ(root->hitTest({120, 5}), root);
}

TEST(ViewLayout, LayoutIfNeededRunsMarkedViewsParentsFirst) {
    std::vector<std::string> log;
    auto parent = std::make_shared<Recorder>(&log, "p");
    auto child = std::make_shared<Recorder>(&log, "c");
    parent->setFrame({0, 0, 100, 100});
    parent->addSubview(child);
    log.clear();
    parent->layoutIfNeeded();
    EXPECT_EQ(log, (std::vector<std::string>{"p.layout", "c.layout"}));
    log.clear();
    // The first pass took the marks away, so a second one has nothing to do.
    parent->layoutIfNeeded();
    EXPECT_TRUE(log.empty());

    child->setFrame({0, 0, 30, 30});  // a size change marks the view itself
    parent->layoutIfNeeded();
    // The parent is missing from the log: a child's new size does not mark its superview.
    EXPECT_EQ(log, (std::vector<std::string>{"c.layout"}));
    log.clear();
    child->setCenter({50, 50});  // moving does not
    parent->layoutIfNeeded();
    EXPECT_TRUE(log.empty());
}

TEST(ViewLayout, ControllerLinkHearsLayoutAndIsTheNextResponder) {
    // It has both roles a view expects of its controller: the layout callbacks come through the
    // link, and touches or actions pass to it as a responder.
    struct Controller : Responder, ViewControllerLink {
        std::vector<std::string> log;
        void viewWillLayoutSubviews() override { log.push_back("will"); }
        void viewDidLayoutSubviews() override { log.push_back("did"); }
    };
    auto controller = std::make_shared<Controller>();
    auto parent = std::make_shared<View>();
    auto view = std::make_shared<View>();
    parent->addSubview(view);
    EXPECT_EQ(view->nextResponder(), parent);
    view->setViewController(controller);
    // The controller steps in before the superview in the responder chain; the superview is next
    // again once the controller is gone.
    EXPECT_EQ(view->nextResponder(), controller);
    view->layoutIfNeeded();
    EXPECT_EQ(controller->log, (std::vector<std::string>{"will", "did"}));
    controller.reset();  // the link is weak
    EXPECT_EQ(view->nextResponder(), parent);
}

TEST(ViewMisc, ContentModeRectsAndTint) {
    const Rect b{0, 0, 100, 50};
    const Size s{20, 20};
    // Fitting takes the smaller ratio, 50 / 20 = 2.5, for a 50 × 50 picture centred at x 25.
    // Filling takes the larger, 100 / 20 = 5, for 100 × 100, which hangs over by 25 at the top and
    // bottom. The placing modes keep the 20 × 20 size.
    EXPECT_EQ(rectForContentMode(ContentMode::ScaleToFill, s, b), b);
    EXPECT_EQ(rectForContentMode(ContentMode::ScaleAspectFit, s, b), (Rect{25, 0, 50, 50}));
    EXPECT_EQ(rectForContentMode(ContentMode::ScaleAspectFill, s, b), (Rect{0, -25, 100, 100}));
    EXPECT_EQ(rectForContentMode(ContentMode::Center, s, b), (Rect{40, 15, 20, 20}));
    EXPECT_EQ(rectForContentMode(ContentMode::BottomRight, s, b), (Rect{80, 30, 20, 20}));
    EXPECT_EQ(rectForContentMode(ContentMode::Top, s, b), (Rect{40, 0, 20, 20}));

    auto parent = std::make_shared<View>();
    auto child = std::make_shared<View>();
    parent->addSubview(child);
    EXPECT_EQ(child->tintColor(), Color::rgb(0, 122, 255));
    // The child has no tint of its own, so it looks to its superview each time and sees the change
    // without being told.
    parent->setTintColor(Color::rgb(29, 173, 234));
    EXPECT_EQ(child->tintColor(), Color::rgb(29, 173, 234));

    // The layer's clipping is the view's.
    child->setClipsToBounds(true);
    EXPECT_TRUE(child->layer().masksToBounds());
    EXPECT_EQ(child->className(), "ui::View");
}

class ViewAnimation : public MainLoopTest {};

TEST_F(ViewAnimation, EndStateAtOnceCompletionAfterTheDuration) {
    auto v = std::make_shared<View>(Rect{0, 0, 10, 10});
    std::vector<bool> done;
    // The block runs inside this call, so the new alpha can be read before any time has passed;
    // only the completion waits.
    View::animate(0.3, [&] { v->setAlpha(0.2); }, [&](bool finished) { done.push_back(finished); });
    EXPECT_DOUBLE_EQ(v->alpha(), 0.2);
    // Running the loop does not finish the animation by itself. At 0.29 it is still short of 0.3,
    // at 0.31 past it, and the 5 seconds further down show that the completion is not repeated.
    runUntilIdle();
    EXPECT_TRUE(done.empty());
    advance(0.29);
    EXPECT_TRUE(done.empty());
    advance(0.02);
    EXPECT_EQ(done, (std::vector<bool>{true}));
    advance(5);
    EXPECT_EQ(done.size(), 1u);

    // Delay and duration add up.
    int later = 0;
    View::animate(0.25, 0.5, AnimationOptions::CurveEaseOut, [&] { v->setCenter({50, 50}); },
                  [&](bool) { ++later; });
    EXPECT_EQ(v->center(), (Point{50, 50}));
    // The total is 0.25 + 0.5 = 0.75 seconds, which lies between this 0.74 and the 0.76 reached
    // next.
    advance(0.74);
    EXPECT_EQ(later, 0);
    advance(0.02);
    EXPECT_EQ(later, 1);
}

TEST_F(ViewAnimation, TransitionFromViewSwapsTheViews) {
    auto parent = std::make_shared<View>();
    auto a = tagged(1), b = tagged(2), c = tagged(3);
    parent->addSubview(a);
    // A second subview shows where the new one goes: it takes the old one's place at the back,
    // giving {2, 3}, where a plain addSubview would give {3, 2}.
    parent->addSubview(c);
    bool done = false;
    View::transitionFromView(a, b, 0.5, AnimationOptions::TransitionCrossDissolve, [&](bool) { done = true; });
    EXPECT_EQ(tags(*parent), (std::vector<int>{2, 3}));
    EXPECT_EQ(a->superview(), nullptr);
    advance(0.5);
    EXPECT_TRUE(done);

    // `a` has been out of the tree since the first transition, so its null superview shows that
    // this option does not add it back.
    View::transitionFromView(b, a, 0.2, AnimationOptions::ShowHideTransitionViews);
    EXPECT_TRUE(b->isHidden());
    EXPECT_EQ(a->superview(), nullptr);  // only hidden and shown, not moved
}
