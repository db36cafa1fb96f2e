/*
 * Builds a chat's row list from its messages and picks the rows to drop with a deleted message;
 * the formatter carries the last time row's date from call to call, so message order decides where
 * time rows fall.
 */
#include "app/chat/screen/chat_rows.h"

#include "app/chat/model/message_model.h"
#include "app/chat/model/ns_date_category.h"
#include "platform/messaging/message.h"

std::vector<ChatRow> ChatRowFormatter::formatMessages(
    const std::vector<std::shared_ptr<platform::im::Message>>& messages) {
    std::vector<ChatRow> rows;
    rows.reserve(messages.size() + messages.size() / 4 + 1);
    for (const auto& message : messages) {
        auto part = formatMessage(message);
        for (auto& row : part) rows.push_back(std::move(row));
    }
    return rows;
}

std::vector<ChatRow> ChatRowFormatter::formatMessage(const std::shared_ptr<platform::im::Message>& message) {
    std::vector<ChatRow> rows;
    if (!message) return rows;
    const double date =
        NSDateCategory::dateWithTimeIntervalInMilliSecondSince1970(static_cast<double>(message->timestamp()));
    const double difference = date - chatTagDate();
    // The gap counts from the last time row, not the previous message: after one at 0 s, a message
    // at 50 s adds none and one at 100 s does.
    if (difference > 60 || difference < -60) {
        rows.push_back(ChatRow::timeRow(NSDateCategory::formattedTime(date)));
        tagDate_ = date;
    }
    if (auto model = factory_ ? factory_(message) : nullptr) rows.push_back(ChatRow::messageRow(std::move(model)));
    return rows;
}

std::vector<std::size_t> rowsToDeleteWithMessageRow(const std::vector<ChatRow>& rows, std::size_t index) {
    if (index >= rows.size() || rows[index].isTime()) return {};
    std::vector<std::size_t> out;
    const bool belowEndsGroup = index + 1 >= rows.size() || rows[index + 1].isTime();
    // Time, message, time, message with index 1 gives {0, 1}; time, message, message gives {1}, as
    // the time row still heads index 2.
    if (index > 0 && rows[index - 1].isTime() && belowEndsGroup) out.push_back(index - 1);
    out.push_back(index);
    return out;
}
