/*
 * Replaces placeholder tokens in label text: filter passes the text through every table row, and
 * setTextHooked, once initialize has registered it, hands the result to the label's setPlainText.
 */
#include "app/common/lable_text_filter.h"

#include "platform/ui/label.h"

const std::vector<std::pair<std::string_view, std::string_view>>& LableTextFilter::tokenTable() {
    static const std::vector<std::pair<std::string_view, std::string_view>> table = {
        {"SC_XIOYUHAO_LESS", "<"},
        {"SC_DAYUHAO_MORE", ">"},
        {"SC_YUHAO_AND", "&"},
        {"SC_BAIFENHAO_PERCENT", "%"},
        {"SC_MEIYUANFUHAO_DOLLAR", "$"},
        {"SC_MICIHAO_POWER", "^"},
        {"SC_BOLANGHAO_WAVE", "~"},
        {"SC_ZHUANYIFUHAO_CHANGE", "\\\\"},
        // Last, so that tokens around "br" become a line break as well.
        {"<br>", "\r\n"},
    };
    return table;
}

std::string LableTextFilter::filter(std::string text) {
    // Rows chain on purpose: "<brSC_DAYUHAO_MORE" becomes "<br>" in the second row and a line
    // break in the last. Within a row, the search continues in the source text, so inserted
    // characters are not scanned again.
    for (const auto& [token, replacement] : tokenTable()) {
        std::string out;
        size_t from = 0;
        for (size_t at = text.find(token); at != std::string::npos; at = text.find(token, from)) {
            out.append(text, from, at - from);
            out.append(replacement);
            from = at + token.size();
        }
        // Still 0 only when nothing matched, so the text stays as it is.
        if (from == 0) continue;
        out.append(text, from, std::string::npos);
        text = std::move(out);
    }
    return text;
}

void LableTextFilter::setTextHooked(ui::Label& label, std::string text) { label.setPlainText(filter(std::move(text))); }

void LableTextFilter::initialize() {
    if (isInstalled()) return;
    ui::Label::setTextSetter(&LableTextFilter::setTextHooked);
}

bool LableTextFilter::isInstalled() { return ui::Label::hasTextSetter(); }

void LableTextFilter::uninstall() { ui::Label::setTextSetter({}); }
