/*
 * Checks text measuring through one shared measurer: sizes of lines, wrapped bounding rects, and
 * layouts that give each line a range, a frame and a baseline. Many expected values are relations,
 * such as wider than or a multiple of the line height, because advances depend on the font;
 * equality is kept for calls that must agree with each other. Ranges count UTF-16 units and not
 * bytes, which matters for the Chinese text and the emoji used here.
 */
#include "platform/ui/text_measurer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <thread>
#include <vector>

#include "platform/text/utf16.h"

namespace ui {
namespace {

TextMeasurer& tm() { return TextMeasurer::shared(); }

// Ideographs, Latin words and full-width punctuation together make wrapping meet several kinds of
// break.
const std::string kLongText =
    "城市服务 City services: 公交到站提醒、违章查询 and bicycle rental, all in one place for everyone.";

TEST(TextMeasurerTest, LongerTextIsWiderAndEmptyIsZero) {
    const Font f = Font::systemFont(15);
    const Size a = tm().sizeOfLine("Hello", f);
    const Size b = tm().sizeOfLine("Hello, world", f);
    EXPECT_GT(a.width, 0);
    EXPECT_GT(b.width, a.width);
    // The height is that of the line, not of the glyphs drawn in it.
    EXPECT_NEAR(a.height, f.lineHeight(), 0.01);
    // Empty text has no height either, so a caller who wants to reserve an empty line must take
    // lineHeight() from the font.
    EXPECT_EQ(tm().sizeOfLine("", f), Size::zero());
    EXPECT_EQ(tm().boundingRect("", f, Size{100, kFloatMax}), Rect::zero());
    // A larger font measures larger.
    EXPECT_GT(tm().sizeOfLine("Hello", Font::systemFont(30)).width, 1.9 * a.width);
}

TEST(TextMeasurerTest, IdeographsAreOneEmWide) {
    for (Float size : {12.0, 16.0, 23.0}) {
        SCOPED_TRACE(size);
        const Size one = tm().sizeOfLine("中", Font::systemFont(size));
        EXPECT_NEAR(one.width, size, 0.05 * size);
        const Size ten = tm().sizeOfLine("中国城市公交地铁违章", Font::systemFont(size));
        // The tolerance is still that of one character, so small errors may not add up: at 16
        // points ten of them must come to 160 ± 0.8.
        EXPECT_NEAR(ten.width, 10 * size, 0.05 * size);
    }
}

TEST(TextMeasurerTest, WeightsKeepTheAdvances) {
    // The pinned face has one weight: bold is emboldened when drawn (see the
    // painter's tests) and light is regular, so all measure alike.
    const std::string text = "Bold and regular faces";
    const Size regular = tm().sizeOfLine(text, Font::systemFont(16));
    EXPECT_EQ(tm().sizeOfLine(text, Font::lightSystemFont(16)), regular);
    EXPECT_EQ(tm().sizeOfLine(text, Font::boldSystemFont(16)), regular);
    // A family asked for by name measures the same too, so a name cannot be counted on to change
    // widths.
    EXPECT_EQ(tm().sizeOfLine(text, Font::named("Helvetica", 16)), regular);
}

TEST(TextMeasurerTest, WrappingAtAWidthMakesMoreLines) {
    const Font f = Font::systemFont(14);
    const Rect line = tm().boundingRect(kLongText, f, Size{kFloatMax, kFloatMax});
    const Rect wrapped = tm().boundingRect(kLongText, f, Size{150, kFloatMax});
    EXPECT_GT(line.width(), 150);
    EXPECT_LE(wrapped.width(), 150);
    // More than two line heights means three lines or more, as the layout below confirms.
    EXPECT_GT(wrapped.height(), 2 * line.height());
    EXPECT_EQ(wrapped.origin, Point::zero());

    const TextLayout layout = tm().layoutLines(kLongText, f, TextLayoutOptions{Size{150, kFloatMax}});
    ASSERT_GE(layout.lines.size(), 3u);
    EXPECT_FALSE(layout.truncated);
    // The lines cover the text without gaps, one below the other.
    std::size_t next = 0;
    for (std::size_t i = 0; i < layout.lines.size(); ++i) {
        // Each range starts where the last one ended, so even the space at a break belongs to a
        // line.
        EXPECT_EQ(layout.lines[i].range.location, next);
        next = layout.lines[i].range.end();
        // Baselines and frames share one coordinate space, so a baseline needs no offset from its
        // line's frame.
        EXPECT_GT(layout.lines[i].baseline, layout.lines[i].frame.minY());
        EXPECT_LT(layout.lines[i].baseline, layout.lines[i].frame.maxY());
        if (i > 0) {
            EXPECT_NEAR(layout.lines[i].frame.minY(), layout.lines[i - 1].frame.maxY(), 1e-6);
        }
    }
    // Counting UTF-16 units shows that nothing is lost at the end; the byte length would be
    // larger, since each ideograph takes 3 bytes in UTF-8.
    EXPECT_EQ(next, platform::utf16Length(kLongText));
    EXPECT_NEAR(layout.size.height, wrapped.height(), 1e-9);
}

TEST(TextMeasurerTest, WordAndCharWrappingDifferOnALongWord) {
    const Font f = Font::systemFont(14);
    const std::string text = "see supercalifragilisticexpialidocious";
    // Measuring a piece of the text puts the limit inside the long word, whatever the font's
    // advances are.
    const Float width = tm().sizeOfLine("see supercalifra", f).width;
    TextLayoutOptions options{Size{width, kFloatMax}};
    options.lineBreakMode = LineBreakMode::WordWrap;
    // The first line should hold "see" and the space after it, 4 units, because the space before a
    // break stays on its line.
    const TextLayout word = tm().layoutLines(text, f, options);
    options.lineBreakMode = LineBreakMode::CharWrap;
    const TextLayout chars = tm().layoutLines(text, f, options);
    ASSERT_GE(word.lines.size(), 2u);
    ASSERT_GE(chars.lines.size(), 2u);
    // Word wrap moves the whole word down; char wrap fills the first line.
    EXPECT_EQ(word.lines[0].range, (Range{0, 4}));
    // The limit was measured from 16 units; more than 10 on the line means that the long word
    // itself was cut.
    EXPECT_GT(chars.lines[0].range.length, 10u);
}

TEST(TextMeasurerTest, LineAndHeightLimits) {
    const Font f = Font::systemFont(14);
    const Size max{120, kFloatMax};
    const Rect all = tm().boundingRect(kLongText, f, max);
    const Rect two = tm().boundingRect(kLongText, f, max, LineBreakMode::WordWrap, 2);
    EXPECT_NEAR(two.height(), 2 * f.lineHeight(), 0.01);
    EXPECT_LT(two.height(), all.height());
    // A height limit keeps the lines that fit (and always the first one).
    const Rect limited = tm().boundingRect(kLongText, f, Size{120, 3.5 * f.lineHeight()});
    // A height of 3.5 lines holds three whole ones; the half line is left out, not cut through.
    EXPECT_NEAR(limited.height(), 3 * f.lineHeight(), 0.01);
    // Even 2 points of height give one full line, so a result may be taller than the limit asked
    // for.
    const Rect tiny = tm().boundingRect(kLongText, f, Size{120, 2});
    EXPECT_NEAR(tiny.height(), f.lineHeight(), 0.01);
    // A limit that equals a measured height keeps all its lines.
    EXPECT_EQ(tm().boundingRect(kLongText, f, Size{120, std::ceil(all.height())}), all);

    TextLayoutOptions options{max};
    options.numberOfLines = 1;
    options.lineBreakMode = LineBreakMode::TruncateTail;
    const TextLayout tail = tm().layoutLines(kLongText, f, options);
    ASSERT_EQ(tail.lines.size(), 1u);
    EXPECT_TRUE(tail.truncated);
    // The mark is set on the line as well as on the whole layout, so a caller can tell which line
    // was cut.
    EXPECT_TRUE(tail.lines[0].truncated);
    EXPECT_LE(tail.size.width, 120);
    options.lineBreakMode = LineBreakMode::Clip;
    const TextLayout clip = tm().layoutLines(kLongText, f, options);
    ASSERT_EQ(clip.lines.size(), 1u);
    // Clip reports truncation too: the flag says that text was left out, not that a mark was
    // drawn.
    EXPECT_TRUE(clip.truncated);
}

TEST(TextMeasurerTest, NewlinesBreakLinesAndAlignmentPlacesThem) {
    const Font f = Font::systemFont(14);
    // Despite its name sizeOfLine breaks at newlines: it gives the height of both lines and the
    // width of the wider one.
    const Size two = tm().sizeOfLine("a\nlonger line", f);
    EXPECT_NEAR(two.height, 2 * f.lineHeight(), 0.01);
    EXPECT_NEAR(two.width, tm().sizeOfLine("longer line", f).width, 1e-6);

    // Alignment needs a finite width to work in: the centre lands at 200 / 2 = 100 and the right
    // edge at 200.
    TextLayoutOptions options{Size{200, kFloatMax}};
    options.alignment = TextAlignment::Center;
    const TextLayout centered = tm().layoutLines("abc", f, options);
    ASSERT_EQ(centered.lines.size(), 1u);
    EXPECT_NEAR(centered.lines[0].frame.midX(), 100, 0.5);
    options.alignment = TextAlignment::Right;
    EXPECT_NEAR(tm().layoutLines("abc", f, options).lines[0].frame.maxX(), 200, 0.5);
}

TEST(TextMeasurerTest, MeasurementIsDeterministic) {
    const Font f = Font::systemFont(13);
    const Rect first = tm().boundingRect(kLongText, f, Size{290, kFloatMax});
    EXPECT_EQ(tm().boundingRect(kLongText, f, Size{290, kFloatMax}), first);
    // And the same from other threads at once.
    std::vector<std::thread> threads;
    // The vector has its full size before the threads start, so each writes an element of its own
    // and nothing is reallocated. The index is captured by value because the loop goes on changing
    // it.
    std::vector<Rect> results(4);
    for (int i = 0; i < 4; ++i)
        threads.emplace_back([&, i] { results[i] = tm().boundingRect(kLongText, f, Size{290, kFloatMax}); });
    // Joining comes before the results are read, and before the locals captured by reference go
    // away.
    for (auto& t : threads) t.join();
    for (const Rect& r : results) EXPECT_EQ(r, first);
}

TEST(TextMeasurerTest, AttributedRunsChangeTheMeasure) {
    AttributedString plain("价格 Price: 128 元");
    AttributedString big = plain;
    // In UTF-16 units the digits 128 start at 10; in UTF-8 bytes they would start at 14.
    big.addFont(Range{10, 3}, Font::systemFont(30));
    const Font base = Font::systemFont(14);
    const Size plainSize = tm().sizeOfLine(plain, base);
    const Size bigSize = tm().sizeOfLine(big, base);
    EXPECT_NEAR(plainSize.height, base.lineHeight(), 0.01);
    // One large run makes the whole line taller.
    EXPECT_GT(bigSize.height, plainSize.height);
    EXPECT_GT(bigSize.width, plainSize.width);
    EXPECT_EQ(plainSize, tm().sizeOfLine("价格 Price: 128 元", base));
    // Colours do not change sizes.
    AttributedString coloured = plain;
    coloured.addForegroundColor(Range{0, 2}, Color::red());
    EXPECT_EQ(tm().sizeOfLine(coloured, base), plainSize);

    // Line spacing goes between lines.
    AttributedString spaced("one\ntwo");
    ParagraphStyle style;
    style.lineSpacing = 6;
    spaced.addParagraphStyle(Range{0, spaced.length()}, style);
    // Two lines have a single gap, so the spacing of 6 is added once and not after the last line.
    EXPECT_NEAR(tm().boundingRect(spaced, Size{kFloatMax, kFloatMax}, LineBreakMode::WordWrap, 0, base).height(),
                2 * base.lineHeight() + 6, 0.01);
}

TEST(TextMeasurerTest, BadTextDoesNotBreakRanges) {
    const Font f = Font::systemFont(14);
    // The byte \xff is not valid UTF-8, and the zero is appended as a character because a literal
    // ends at its first one when made into a string. The emoji takes two UTF-16 units, so the
    // layout must count all of them as utf16Length does.
    const std::string bad = std::string("ab\xff") + '\0' + "c😀d";
    const TextLayout layout = tm().layoutLines(bad, f, TextLayoutOptions{});
    ASSERT_EQ(layout.lines.size(), 1u);
    EXPECT_EQ(layout.lines[0].range, (Range{0, platform::utf16Length(bad)}));
    EXPECT_GT(layout.size.width, 0);
}

}  // namespace
}  // namespace ui
