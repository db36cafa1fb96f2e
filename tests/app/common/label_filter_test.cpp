/*
 * Checks that a label filter turns symbol tokens and br tags into plain characters, first by
 * calling it directly and then through labels. Direct calls need no set-up, while labels change
 * their text just between initialize and uninstall. That switch is shared by all labels, so the
 * label test turns it off before it ends.
 */
#include "app/common/lable_text_filter.h"

#include <string>

#include <gtest/gtest.h>

#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "tests/app/common/screen_fixture.h"

namespace {

class LabelFilter : public ScreenFixture {};

}  // namespace

TEST_F(LabelFilter, TokensBecomeTheirCharactersInTableOrder) {
    struct Case {
        const char* text;
        const char* expected;
    };
    // Matching is exact: a token in lower case, or one letter short, stays as it is.
    for (const Case& c : {
             Case{"1SC_XIOYUHAO_LESS2", "1<2"},
             Case{"无标记的文字", "无标记的文字"},
             Case{"", ""},
             Case{"a SC_DAYUHAO_MORE bSC_YUHAO_ANDcSC_BAIFENHAO_PERCENT", "a > b&c%"},
             Case{"SC_MEIYUANFUHAO_DOLLAR5SC_MICIHAO_POWER2SC_BOLANGHAO_WAVE", "$5^2~"},
             Case{"C:SC_ZHUANYIFUHAO_CHANGEdir", "C:\\\\dir"},
             Case{"第一行<br>第二行<br>", "第一行\r\n第二行\r\n"},
             // "<br>" goes last, so the tokens around br make a break too.
             Case{"上SC_XIOYUHAO_LESSbrSC_DAYUHAO_MORE下", "上\r\n下"},
             Case{"sc_xioyuhao_less SC_XIOYUHAO_LES", "sc_xioyuhao_less SC_XIOYUHAO_LES"},
             Case{"SC_XIOYUHAO_LESSSC_XIOYUHAO_LESS", "<<"},
         }) {
        EXPECT_EQ(LableTextFilter::filter(c.text), c.expected) << c.text;
    }
}

TEST_F(LabelFilter, LabelsShowTokensUntilTheFilterIsInstalled) {
    ui::Label label;
    label.setText("1SC_XIOYUHAO_LESS2");
    EXPECT_EQ(label.text(), "1SC_XIOYUHAO_LESS2");

    LableTextFilter::initialize();
    // The repeated call checks that installing twice leaves the filter on.
    LableTextFilter::initialize();
    ASSERT_TRUE(LableTextFilter::isInstalled());
    label.setText("1SC_XIOYUHAO_LESS2");
    EXPECT_EQ(label.text(), "1<2");
    // Every label, those inside controls too.
    ui::Button button(ui::ButtonType::Custom);
    button.setTitle("SC_YUHAO_AND", ui::ControlState::Normal);
    button.layoutSubviews();
    EXPECT_EQ(button.titleLabel()->text(), "&");

    LableTextFilter::uninstall();
    // The same label shows raw tokens again, so filtering happens when a text is set.
    label.setText("SC_YUHAO_AND");
    EXPECT_EQ(label.text(), "SC_YUHAO_AND");
}
