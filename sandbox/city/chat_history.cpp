// The chats a sample resident finds waiting at the first login: a friend's
// messages over the last four days (texts with emoji codes, a picture, a
// voice clip, a video, a location) and a dozen messages in the group.
#include <cmath>
#include <string>
#include <vector>

#include "platform/crypto/bytes.h"
#include "platform/media/wav_file.h"
#include "platform/messaging/attachment.h"
#include "platform/messaging/message.h"
#include "platform/messaging/message_body.h"
#include "platform/runtime/clock.h"
#include "platform/text/uuid.h"
#include "sandbox/core/sample_pictures.h"
#include "sandbox/core/context.h"
#include "sandbox/core/database.h"
#include "sandbox/core/installer.h"
#include "sandbox/core/messaging_sync.h"

namespace sandbox::city {

namespace {

namespace im = platform::im;

// Who writes to whom: each sample resident hears from one friend.
constexpr std::pair<const char*, const char*> kPairs[] = {{"10002", "10001"}, {"10003", "10002"}, {"10001", "10003"}};

const char* const kTexts[] = {
    "早上好[:D]", "今天小区停水吗？", "听说下午三点恢复", "好的，谢谢[(D)]", "晚上一起去跑步？", "可以，七点楼下见",
    "下雨了[:(]", "那改天吧", "周末有空吗", "想去图书馆", "我也去[;)]", "几点出发",
    "九点吧", "好", "带上借书证", "记得[:D]", "今天的菜很新鲜", "在哪买的",
    "东门菜市场", "明天我也去看看", "快递到了吗", "到了，在门卫室", "谢谢帮忙[(D)]", "不客气",
    "物业通知明天检修电梯", "几点到几点", "上午九点到十一点", "知道了", "晚安[|-)]", "晚安",
    "[:D][:D] 周末愉快",
};

const char* const kGroupTexts[] = {
    "大家好[:D]",       "明天上午电梯检修", "收到",           "楼下的自行车请挪一挪", "好的我去挪",
    "周六社区有义诊",   "几点开始？",       "上午八点半",     "谢谢通知[(D)]",        "有人捡到一串钥匙吗",
    "在门卫室",         "太好了，谢谢[;)]",
};

platform::Bytes bytesOf(const std::string& text) { return platform::Bytes(text.begin(), text.end()); }

// Two seconds of a quiet tone, as a recording.
platform::Bytes voiceClip() {
    platform::PcmAudio audio;
    audio.format = {8000, 1, 16};
    audio.samples.resize(16000);
    for (std::size_t i = 0; i < audio.samples.size(); ++i)
        audio.samples[i] = static_cast<std::int16_t>(1200 * std::sin(static_cast<double>(i) * 0.12));
    return platform::encodeWav(audio);
}

// The smallest movie file the players accept: a file-type box and a data box.
platform::Bytes movieClip() {
    const std::string bytes = std::string("\0\0\0\x10" "ftypisom\0\0\0\0", 16) + std::string("\0\0\0\x10" "mdat\1\2\3\4\5\6\7\x08", 16);
    return bytesOf(bytes);
}

// A message of `from` to `to` at `when` (seconds), with its files.
void send(MessagingSessions& sessions, const std::string& from, const std::string& to, bool group, double when,
          std::shared_ptr<im::MessageBody> body, platform::Value files = platform::Value::object()) {
    auto message = im::Message::create(to, {std::move(body)});
    message->setMessageId(platform::uuidString());
    message->setFrom(from);
    message->setIsGroup(group);
    message->setTimestamp(static_cast<long long>(when * 1000));
    sessions.as(from, "send", platform::Value::object({{"message", message->toValue(false)}, {"files", std::move(files)}}));
}

// One message waiting to be sent.
struct Outgoing {
    std::string from, to;
    bool group = false;
    double when = 0;
    std::shared_ptr<im::MessageBody> body;
    platform::Value files = platform::Value::object();
};

std::vector<Outgoing> historyOf(Context& context) {
    std::vector<Outgoing> out;
    const double now = platform::now();
    const auto picture = samplePicture("park_walk");
    for (const auto& [from, to] : kPairs) {
        // Four days back, a few hours apart, the last about an hour ago.
        const int count = static_cast<int>(std::size(kTexts));
        const double step = (4 * 86400 - 2 * 3600) / (count + 4);
        double when = now - 4 * 86400 + 3600;
        for (int i = 0; i < count; ++i, when += step) {
            out.push_back({from, to, false, when, im::MessageBody::text(kTexts[i])});
            if (i == 8 && !picture.empty()) {
                auto body = im::MessageBody::image(im::Attachment::fromImageData(bytesOf(picture), "image.jpg"),
                                                   im::Attachment::fromImageData(bytesOf(picture), "thumb.jpg"));
                body->setSize({160, 160});
                body->setThumbnailSize({160, 160});
                out.push_back({from, to, false, when + 60, body,
                               platform::Value::object({{"0.file", platform::Value::bytes(bytesOf(picture))},
                                                        {"0.thumbnail", platform::Value::bytes(bytesOf(picture))}})});
            } else if (i == 14) {
                out.push_back({from, to, false, when + 60, im::MessageBody::voice(im::Attachment::voice("", "voice.wav", 2)),
                               platform::Value::object({{"0.file", platform::Value::bytes(voiceClip())}})});
            } else if (i == 20 && !picture.empty()) {
                auto body = im::MessageBody::video(im::Attachment::fromFile("", "video.mp4"),
                                                   im::Attachment::fromImageData(bytesOf(picture), "thumb.jpg"));
                body->setSize({160, 160});
                out.push_back({from, to, false, when + 60, body,
                               platform::Value::object({{"0.file", platform::Value::bytes(movieClip())},
                                                        {"0.thumbnail", platform::Value::bytes(bytesOf(picture))}})});
            } else if (i == 25) {
                out.push_back({from, to, false, when + 60, im::MessageBody::location(31.2304, 121.4737, "人民广场东门")});
            }
        }
    }
    // The group's members take turns.
    for (const auto& group : context.db.query("SELECT g.id, g.code FROM groups g ORDER BY g.id")) {
        std::vector<std::string> members;
        for (const auto& m : context.db.query(
                 "SELECT r.account FROM group_members m JOIN residents r ON r.id = m.resident_id WHERE m.group_id = ? "
                 "ORDER BY r.account",
                 {std::stoll(group[0].value_or("0"))}))
            members.push_back(m[0].value_or(""));
        if (members.empty()) continue;
        const int count = static_cast<int>(std::size(kGroupTexts));
        for (int i = 0; i < count; ++i)
            out.push_back({members[static_cast<std::size_t>(i) % members.size()], group[1].value_or(""), true,
                           now - 2 * 86400 + i * 4000.0, im::MessageBody::text(kGroupTexts[i])});
    }
    return out;
}

void seedChatHistory(Context& context) {
    if (!context.hub) return;
    const auto outgoing = historyOf(context);
    // One sender signed in at a time: the hub keeps a push only for a
    // receiver that is away, as the residents are until their first login.
    for (const auto& row : context.db.query("SELECT account, messaging_password FROM residents ORDER BY account")) {
        const std::string account = row[0].value_or("");
        MessagingSessions sessions(*context.hub);
        if (!sessions.signIn(account, row[1].value_or(""))) continue;
        for (const auto& m : outgoing)
            if (m.from == account) send(sessions, m.from, m.to, m.group, m.when, m.body, m.files);
    }
}

}  // namespace

void installChatHistory(Installer& installer) { installer.messagingSeed("chatHistory", seedChatHistory); }

}  // namespace sandbox::city
