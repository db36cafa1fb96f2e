#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class MessageModel;
namespace platform::im {
class Message;
}

// One row of a chat's table: a time row (its text) or a message row (its
// model).
struct ChatRow {
    std::optional<std::string> time;
    std::shared_ptr<MessageModel> model;

    static ChatRow timeRow(std::string text) { return ChatRow{std::move(text), nullptr}; }
    static ChatRow messageRow(std::shared_ptr<MessageModel> model) { return ChatRow{std::nullopt, std::move(model)}; }
    bool isTime() const { return time.has_value(); }
};

// Turns messages into rows: a time row before a message that lies more than
// 60 seconds after or before the last time row (`chatTagDate`, which reads
// as 1970 while unset), then the message's row. Not thread-safe: the chat
// screen uses one from its own serial queue.
class ChatRowFormatter {
public:
    using ModelFactory =
        std::function<std::shared_ptr<MessageModel>(const std::shared_ptr<platform::im::Message>&)>;

    explicit ChatRowFormatter(ModelFactory factory) : factory_(std::move(factory)) {}

    // Seconds since 1970 of the last time row; 0 when unset.
    double chatTagDate() const { return tagDate_.value_or(0); }
    void clearChatTagDate() { tagDate_.reset(); }

    std::vector<ChatRow> formatMessages(const std::vector<std::shared_ptr<platform::im::Message>>& messages);
    std::vector<ChatRow> formatMessage(const std::shared_ptr<platform::im::Message>& message);

private:
    ModelFactory factory_;
    std::optional<double> tagDate_;
};

// The rows to remove with the message row at `index`: that row, and the time
// row just above it when no message row follows it any more. Ascending; empty
// when `index` is not a message row.
std::vector<std::size_t> rowsToDeleteWithMessageRow(const std::vector<ChatRow>& rows, std::size_t index);
