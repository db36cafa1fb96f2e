// The readable text of pages and the height a page view answers for
// "document.body.scrollHeight" when no page script does.
#include <gtest/gtest.h>

#include "platform/ui/font.h"
#include "platform/ui/html_title.h"
#include "platform/ui/text_measurer.h"
#include "platform/ui/web_view.h"
#include "tests/support/main_loop_fixture.h"
#include "tests/support/sandbox_home.h"

namespace {

TEST(PageText, BodyTextWithoutMarkup) {
    // Block ends and br become line breaks, while a script or comment vanishes without one, which
    // is why c and d join into "cd". The p tag inside the script's string must not count as
    // markup.
    const std::pair<const char*, const char*> cases[] = {
        {"<html><head><title>T</title><style>p{}</style></head><body><p>一 &amp; 二</p><p>三</p></body></html>",
         "一 & 二\n三"},
        {"no markup   at\n all", "no markup at all"},
        {"<body>a<br>b<br/>c<script>var x = '<p>';</script><!-- <p>hidden</p> -->d</body>", "a\nb\ncd"},
        {"<div>x</div>\n\n<div>  y  </div>", "x\ny"},
        {"<p>unfinished <b", "unfinished"},
        {"", ""},
        {"<<<<", ""},
    };
    for (const auto& [html, text] : cases) {
        SCOPED_TRACE(html);
        EXPECT_EQ(ui::htmlText(html), text);
    }
}

class PageHeightTest : public MainLoopTest {
protected:
    // Waits on the loop until loading is over. A failed ASSERT leaves only this helper, not the
    // test that called it.
    void load(const std::string& html) {
        web->loadHTMLString(html);
        ASSERT_TRUE(runUntil([&] { return !web->isLoading(); }));
    }
    SandboxHome home;
    // The frame is only 10 high, so a height taken from the frame cannot pass for the text's
    // height.
    std::shared_ptr<ui::WebView> web = std::make_shared<ui::WebView>(ui::Rect(0, 0, 300, 10));
};

TEST_F(PageHeightTest, TheTextLaidOutAtTheViewsWidthUnlessAPageScriptAnswers) {
    std::string body;
    for (int i = 0; i < 30; ++i) body += "<p>澄岚区各街道今天继续推进便民服务，居民可在社区服务站办理相关事项。</p>";
    load("<html><body>" + body + "</body></html>");
    // The inset is taken off the 300 point width on both sides before measuring, then added above
    // and below the measured text.
    const ui::Float expected =
        std::ceil(ui::TextMeasurer::shared()
                      .boundingRect(web->pageText(), ui::Font::systemFont(ui::WebView::kPageTextFontSize),
                                    {300 - 2 * ui::WebView::kPageTextInset, ui::kFloatMax})
                      .height()) +
        2 * ui::WebView::kPageTextInset;
    // Makes sure the thirty paragraphs really fill a tall page, so the comparisons below are not
    // between trivial heights.
    EXPECT_GT(expected, 300);
    EXPECT_EQ(web->pageContentHeight(), expected);
    EXPECT_EQ(std::stod(web->stringByEvaluatingJavaScriptFromString("document.body.scrollHeight")), expected);
    // A narrower view lays the text out taller.
    web->setFrame({0, 0, 150, 10});
    EXPECT_GT(web->pageContentHeight(), expected);
    // A page script's answer comes first.
    web->scriptedPage()->answer("document.body.scrollHeight", "42");
    EXPECT_EQ(web->stringByEvaluatingJavaScriptFromString("document.body.scrollHeight"), "42");
    // An empty page has no height.
    web->scriptedPage()->removeAnswers();
    load("<html><body></body></html>");
    EXPECT_EQ(web->stringByEvaluatingJavaScriptFromString("document.body.scrollHeight"), "0");
}

}  // namespace
