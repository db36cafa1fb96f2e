#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

// The mentions of a group chat's input: which members the text mentions,
// and how typing, choosing a member and deleting change the text. Positions
// and lengths are UTF-16 units, as the text view counts them; nothing here
// splits a surrogate pair. Main thread.
class ChatMentions {
public:
    // How a chosen name joins the text.
    enum AtType : unsigned {
        kKeepTypedAt = 1,      // the typed "@" stays
        kDropSecondAt = 2,     // the second of two typed "@" goes
        kAddAt = 3,            // an "@" is added (a mention by avatar)
    };

    struct Change {
        // The text the input must show now, when the change rewrote it.
        std::optional<std::string> newText;
        bool openPicker = false;
    };

    // The text changed to `text` with the cursor at `cursor`.
    Change textChanged(const std::string& text, std::size_t cursor);
    // Inserts "@name " for the member, by atType(), into `text`; records it.
    std::string insertMember(const std::string& text, const std::string& account, const std::string& name);
    // After a text message went: nobody is mentioned any more.
    void messageSent();

    // Accounts joined by ",", in the order they were chosen.
    std::string atList() const;

    const std::string& inputMessage() const { return inputMessage_; }
    void setInputMessage(std::string text) { inputMessage_ = std::move(text); }
    const std::vector<std::string>& atMemberArray() const { return atMemberArray_; }
    const std::vector<std::string>& atNameArray() const { return atNameArray_; }
    unsigned atType() const { return atType_; }
    void setAtType(unsigned type) { atType_ = type; }
    bool deleteName() const { return deleteName_; }

private:
    std::string inputMessage_;
    std::vector<std::string> atMemberArray_;
    std::vector<std::string> atNameArray_;
    bool deleteName_ = false;
    std::size_t nameLocation_ = 0;  // nameRange, UTF-16
    std::size_t deleteIndex_ = 0;
    unsigned atType_ = 0;
};
