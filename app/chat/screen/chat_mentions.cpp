#include "app/chat/screen/chat_mentions.h"

#include "platform/text/utf16.h"

namespace {

bool isAsciiLetterOrDigit(char16_t c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

bool isTrailSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// The text without its last character (a surrogate pair counts as one).
std::u16string dropLastCharacter(std::u16string text) {
    if (text.empty()) return text;
    text.pop_back();
    if (!text.empty() && text.back() >= 0xD800 && text.back() <= 0xDBFF) text.pop_back();
    return text;
}

}  // namespace

ChatMentions::Change ChatMentions::textChanged(const std::string& text, std::size_t cursor) {
    Change change;
    std::u16string t = platform::utf8ToUtf16(text);
    const std::u16string p = platform::utf8ToUtf16(inputMessage_);

    // 1. A mention marked by the first backspace goes at the next change, but
    // only while the text still holds the rest of its name where it was.
    if (deleteName_) {
        deleteName_ = false;
        if (deleteIndex_ < atNameArray_.size()) {
            const std::u16string rest = dropLastCharacter(platform::utf8ToUtf16(atNameArray_[deleteIndex_]));
            const bool shrunk = t.size() < p.size();
            if (shrunk && nameLocation_ + rest.size() <= t.size() && t.compare(nameLocation_, rest.size(), rest) == 0) {
                t.erase(nameLocation_, rest.size());
                atNameArray_.erase(atNameArray_.begin() + static_cast<std::ptrdiff_t>(deleteIndex_));
                atMemberArray_.erase(atMemberArray_.begin() + static_cast<std::ptrdiff_t>(deleteIndex_));
                change.newText = platform::utf16ToUtf8(t);
                cursor = nameLocation_;
            }
        }
    }

    if (t == u"@" && p.size() <= 1) {
        // 2. A lone "@".
        change.openPicker = true;
    } else if (t.size() >= 2 && !p.empty() && p.size() <= t.size() && t.back() == u'@') {
        // 3. An "@" typed after another "@", or after anything but a Latin
        // letter or a digit.
        const char16_t before = t[t.size() - 2];
        if (before == u'@') {
            atType_ = kDropSecondAt;
            change.openPicker = true;
        } else if (isTrailSurrogate(before) || !isAsciiLetterOrDigit(before)) {
            atType_ = kKeepTypedAt;
            change.openPicker = true;
        }
    } else if (p.size() > t.size()) {
        // 4. Shrunk: a cursor inside (or at the end of) a mention marks it.
        for (std::size_t i = 0; i < atNameArray_.size(); ++i) {
            const std::u16string name = platform::utf8ToUtf16(atNameArray_[i]);
            const std::size_t start = t.find(name);
            if (start == std::u16string::npos) continue;
            if (start < cursor && cursor <= start + name.size()) {
                std::size_t first = 0;
                while (atNameArray_[first] != atNameArray_[i]) ++first;
                deleteIndex_ = first;
                nameLocation_ = start;
                deleteName_ = true;
                break;
            }
        }
    }

    // 5.
    inputMessage_ = platform::utf16ToUtf8(t);
    return change;
}

std::string ChatMentions::insertMember(const std::string& text, const std::string& account, const std::string& name) {
    std::u16string t = platform::utf8ToUtf16(text);
    // A one-character input stays as it is.
    if (t.size() != 1) {
        if (atType_ == kAddAt)
            t += u'@';
        else if (atType_ == kDropSecondAt)
            t = dropLastCharacter(std::move(t));
    }
    std::string result = platform::utf16ToUtf8(t) + name + " ";
    atNameArray_.push_back("@" + name);
    atMemberArray_.push_back(account);
    return result;
}

void ChatMentions::messageSent() {
    inputMessage_.clear();
    atMemberArray_.clear();
    atNameArray_.clear();
    deleteName_ = false;
}

std::string ChatMentions::atList() const {
    std::string joined;
    for (const auto& account : atMemberArray_) {
        if (!joined.empty()) joined += ",";
        joined += account;
    }
    return joined;
}
