/*
 * Checks the value arithmetic that views are placed with: rectangles, affine transforms and the
 * screen's measures. Plain rectangle results are compared exactly, while whatever passes through a
 * rotation or an inverse is compared within 1e-9. The transform table sends each row through one
 * chain (apply, invert, apply back, concat with the inverse), so a new row gets all of these
 * checks. The screen test works on a shared object and therefore resets it before and after.
 */
#include "platform/ui/geometry.h"

#include <gtest/gtest.h>

#include <numbers>

#include "platform/ui/screen.h"

namespace ui {
namespace {

constexpr Float kPi = std::numbers::pi;

// A turn by kPi / 2 leaves residues near 1e-16 where zeros belong, so an exact comparison would
// fail.
void expectNear(Point a, Point b) {
    EXPECT_NEAR(a.x, b.x, 1e-9);
    EXPECT_NEAR(a.y, b.y, 1e-9);
}

TEST(RectTest, EdgesOfStandardisedRect) {
    const Rect r{10, 20, -4, 6};  // negative width: spans x 6..10
    EXPECT_EQ(r.minX(), 6);
    EXPECT_EQ(r.maxX(), 10);
    EXPECT_EQ(r.midX(), 8);
    EXPECT_EQ(r.width(), 4);
    EXPECT_EQ(r.minY(), 20);
    EXPECT_EQ(r.maxY(), 26);
    EXPECT_EQ(r.midY(), 23);
    // The origin moves to 10 - 4 = 6 and the width turns positive; the accessors above give the
    // same values without this call.
    EXPECT_EQ(r.standardized(), (Rect{6, 20, 4, 6}));
}

TEST(RectTest, ContainsCountsTopLeftEdgesOnly) {
    const Rect r{0, 0, 10, 10};
    EXPECT_TRUE(r.contains(Point{0, 0}));
    EXPECT_TRUE(r.contains(Point{9.99, 9.99}));
    // The right and bottom edges lie outside, so of two rects side by side only one claims a point
    // on their common edge.
    EXPECT_FALSE(r.contains(Point{10, 5}));
    EXPECT_FALSE(r.contains(Point{5, 10}));
    // Without a width the left edge is also the excluded right edge, so even the origin is
    // outside.
    EXPECT_FALSE(Rect(0, 0, 0, 10).contains(Point{0, 0}));
    // A contained rect may touch the far edges: 2 + 8 = 10 fits, 2 + 9 = 11 does not.
    EXPECT_TRUE(r.contains(Rect{2, 2, 8, 8}));
    EXPECT_FALSE(r.contains(Rect{2, 2, 9, 8}));
}

TEST(RectTest, IntersectionAndUnion) {
    const Rect a{0, 0, 10, 10};
    const Rect b{5, 6, 10, 10};
    EXPECT_TRUE(a.intersects(b));
    EXPECT_EQ(a.intersection(b), (Rect{5, 6, 5, 4}));
    // Touching edges: a zero-area intersection, but no overlap.
    const Rect c{10, 0, 5, 5};
    EXPECT_FALSE(a.intersects(c));
    EXPECT_EQ(a.intersection(c), (Rect{10, 0, 0, 5}));
    EXPECT_EQ(a.intersection(Rect{20, 20, 1, 1}), std::nullopt);

    EXPECT_EQ(a.unions(b), (Rect{0, 0, 15, 16}));
    // Unions may start from zero().
    EXPECT_EQ(Rect::zero().unions(b), b);
    // b starts at (5, 6), so a plain bounding box with zero() would reach back to the origin.
    // zero() has to be skipped on either side.
    EXPECT_EQ(b.unions(Rect::zero()), b);
}

TEST(RectTest, InsetsAndOffsets) {
    const Rect r{10, 10, 100, 50};
    EXPECT_EQ(r.offset(5, -5), (Rect{15, 5, 100, 50}));
    EXPECT_EQ(r.inset(10, 5), (Rect{20, 15, 80, 40}));
    EXPECT_EQ(r.inset(-10, 0), (Rect{0, 10, 120, 50}));
    // Two insets of 60 exceed the width of 100. The result is zero(), not a negative width, which
    // would read as a flipped rect.
    EXPECT_EQ(r.inset(60, 0), Rect::zero());
    // The order is top, left, bottom, right: x 10 + 2, y 10 + 1, width 100 - 2 - 4, height 50 - 1
    // - 3.
    EXPECT_EQ(r.inset(EdgeInsets{1, 2, 3, 4}), (Rect{12, 11, 94, 46}));
    // Edges round outwards: x 0.5 to 10.7 becomes 0 to 11, y 1.2 to 4.3 becomes 1 to 5.
    EXPECT_EQ((Rect{0.5, 1.2, 10.2, 3.1}).integral(), (Rect{0, 1, 11, 4}));
}

struct TransformCase {
    const char* name;
    AffineTransform transform;
    Point in;
    Point out;
};

TEST(AffineTransformTest, ApplyTable) {
    const TransformCase cases[] = {
        {"identity", AffineTransform::identity(), {3, 4}, {3, 4}},
        {"scale", AffineTransform::makeScale(2, 3), {3, 4}, {6, 12}},
        {"translation", AffineTransform::makeTranslation(10, -5), {3, 4}, {13, -1}},
        // Positive angles turn clockwise on the y-down screen: +x goes to +y.
        {"rotation 90", AffineTransform::makeRotation(kPi / 2), {1, 0}, {0, 1}},
        {"rotation 180", AffineTransform::makeRotation(kPi), {1, 2}, {-1, -2}},
        // concat applies the left one first.
        {"scale then translate",
         AffineTransform::makeScale(2, 2).concat(AffineTransform::makeTranslation(10, 0)), {1, 1}, {12, 2}},
        {"translate then scale",
         AffineTransform::makeTranslation(10, 0).concat(AffineTransform::makeScale(2, 2)), {1, 1}, {22, 2}},
        // translated() puts the new step before the transform.
        {"translated", AffineTransform::makeScale(2, 2).translated(10, 0), {1, 1}, {22, 2}},
        {"scaled", AffineTransform::makeTranslation(10, 0).scaled(2, 2), {1, 1}, {12, 2}},
    };
    for (const TransformCase& c : cases) {
        SCOPED_TRACE(c.name);
        expectNear(c.transform.apply(c.in), c.out);
        const std::optional<AffineTransform> inverse = c.transform.invert();
        ASSERT_TRUE(inverse.has_value());
        expectNear(inverse->apply(c.out), c.in);
        const AffineTransform round = c.transform.concat(*inverse);
        // Only the first entry names std::pair; the element type of the list is deduced from it.
        for (auto [got, want] : {std::pair{round.a, 1.0}, {round.b, 0.0}, {round.c, 0.0}, {round.d, 1.0},
                                 {round.tx, 0.0}, {round.ty, 0.0}})
            EXPECT_NEAR(got, want, 1e-9);
    }
}

TEST(AffineTransformTest, SingularHasNoInverseAndRectsMapToBoundingBox) {
    EXPECT_EQ(AffineTransform::makeScale(0, 1).invert(), std::nullopt);
    const Rect r = AffineTransform::makeRotation(kPi / 2).apply(Rect{0, 0, 10, 20});
    // The quarter turn sends (x, y) to (-y, x), so y 0 to 20 becomes x -20 to 0 and the sides
    // swap.
    EXPECT_NEAR(r.minX(), -20, 1e-9);
    EXPECT_NEAR(r.width(), 20, 1e-9);
    EXPECT_NEAR(r.height(), 10, 1e-9);
    // Sizes ignore translation.
    EXPECT_EQ(AffineTransform::makeTranslation(5, 5).apply(Size{3, 4}), (Size{3, 4}));
}

TEST(ScreenTest, DefaultsAndOverrides) {
    Screen& screen = Screen::main();
    screen.reset();
    EXPECT_EQ(screen.bounds(), (Rect{0, 0, 320, 568}));
    EXPECT_EQ(screen.scale(), 2);
    EXPECT_EQ(screen.statusBarHeight(), 20);
    EXPECT_EQ(screen.applicationFrame(), (Rect{0, 20, 320, 548}));
    // Only the size is kept: the origin (5, 5) comes back as (0, 0) below.
    screen.setBounds(Rect{5, 5, 375, 667});
    screen.setScale(3);
    // A negative scale and, on the next line, empty bounds are ignored, so the values set before
    // them stay.
    screen.setScale(-1);
    screen.setBounds(Rect{0, 0, 0, 100});
    EXPECT_EQ(screen.bounds(), (Rect{0, 0, 375, 667}));
    EXPECT_EQ(screen.scale(), 3);
    screen.reset();
    EXPECT_EQ(screen.bounds(), Screen::kDefaultBounds);
}

}  // namespace
}  // namespace ui
