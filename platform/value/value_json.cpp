#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <unordered_map>

#include "platform/crypto/base64.h"
#include "platform/text/utf16.h"
#include "platform/value/value_internal.h"

namespace platform {
namespace {

using Json = nlohmann::json;

constexpr size_t kMaxDepth = 512;

// Builds a Value straight from the parser's events, so a reply is not held
// twice, and so duplicate keys keep their first position.
class Builder final : public nlohmann::json_sax<Json> {
public:
    std::optional<Value> result;
    std::string error;

    bool null() override { return add(Value::null()); }
    bool boolean(bool b) override { return add(Value(b)); }
    bool number_integer(number_integer_t i) override { return add(Value(static_cast<long long>(i))); }
    bool number_unsigned(number_unsigned_t u) override { return add(Value(static_cast<unsigned long long>(u))); }
    bool number_float(number_float_t d, const string_t&) override { return add(Value(static_cast<double>(d))); }
    bool string(string_t& s) override { return add(Value(std::move(s))); }
    bool binary(binary_t&) override {
        error = "binary data in JSON";
        return false;
    }

    bool start_object(std::size_t) override {
        if (!enter()) return false;
        stack_.back().isObject = true;
        return true;
    }
    bool key(string_t& k) override {
        Frame& f = stack_.back();
        if (f.index.empty() && f.members.size() >= kIndexFrom) {
            for (size_t i = 0; i < f.members.size(); ++i) f.index.emplace(f.members[i].first, i);
        }
        if (!f.index.empty()) {
            const auto [it, inserted] = f.index.emplace(k, f.members.size());
            f.slot = it->second;
            if (inserted) f.members.emplace_back(std::move(k), Value());
            return true;
        }
        for (size_t i = 0; i < f.members.size(); ++i) {
            if (f.members[i].first == k) {
                f.slot = i;
                return true;
            }
        }
        f.slot = f.members.size();
        f.members.emplace_back(std::move(k), Value());
        return true;
    }
    bool end_object() override {
        Value v(std::move(stack_.back().members));
        stack_.pop_back();
        return add(std::move(v));
    }
    bool start_array(std::size_t) override { return enter(); }
    bool end_array() override {
        Value v(std::move(stack_.back().items));
        stack_.pop_back();
        return add(std::move(v));
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& ex) override {
        error = ex.what();
        return false;
    }

private:
    // Objects with this many members get a key index for duplicate checks.
    static constexpr size_t kIndexFrom = 16;

    struct Frame {
        bool isObject = false;
        Value::Array items;
        Value::Object members;
        size_t slot = 0;
        std::unordered_map<std::string, size_t> index;
    };
    std::vector<Frame> stack_;

    bool enter() {
        if (stack_.size() >= kMaxDepth) {
            error = "JSON nested deeper than " + std::to_string(kMaxDepth) + " levels";
            return false;
        }
        stack_.emplace_back();
        return true;
    }

    bool add(Value v) {
        if (stack_.empty()) {
            result = std::move(v);
            return true;
        }
        Frame& f = stack_.back();
        if (f.isObject) f.members[f.slot].second = std::move(v);
        else f.items.push_back(std::move(v));
        return true;
    }
};

// Whether a byte goes into a JSON string as it is.
constexpr std::array<bool, 256> kPlainInString = [] {
    std::array<bool, 256> plain{};
    for (int c = 0x20; c < 256; ++c) plain[static_cast<std::size_t>(c)] = c != '"' && c != '\\';
    return plain;
}();

void appendQuoted(std::string& out, std::string_view s) {
    static constexpr char kHex[] = "0123456789abcdef";
    const std::string clean = isValidUtf8(s) ? std::string() : sanitizeUtf8(s);
    const std::string_view text = clean.empty() ? s : std::string_view(clean);
    out += '"';
    std::size_t i = 0;
    while (i < text.size()) {
        // The run of bytes that need no escape goes in at once.
        std::size_t run = i;
        while (run < text.size() && kPlainInString[static_cast<unsigned char>(text[run])]) ++run;
        out.append(text.data() + i, run - i);
        if (run == text.size()) break;
        const char c = text[run];
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            case '\b': out += "\\b"; break;
            case '\f': out += "\\f"; break;
            default:
                out += "\\u00";
                out += kHex[(c >> 4) & 0x0F];
                out += kHex[c & 0x0F];
        }
        i = run + 1;
    }
    out += '"';
}

void appendInteger(std::string& out, long long n) {
    char buf[24];
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, n);
    out.append(buf, ec == std::errc() ? end : buf);
}

// Double text for JSON output. In the archive a double must read back as a
// double, so it keeps a "." or an exponent there. Elsewhere a whole double
// is written as an integer only while every integer of its size is a double
// (below 2^53): beyond, the shortest digits padded with zeros would read back
// as another integer, so the exponent form is written instead.
void appendDouble(std::string& out, double d, bool keepType) {
    std::string text = value_detail::formatDouble(d);
    if (d == 0 && std::signbit(d)) text = "-0.0";  // "-0" would read back as the integer 0
    if (text.find_first_of(".e") == std::string::npos) {
        if (keepType) {
            text += ".0";
        } else if (std::fabs(d) >= 9007199254740992.0) {
            char buf[64];
            const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, d, std::chars_format::scientific);
            if (ec == std::errc()) text.assign(buf, end);
        }
    }
    out += text;
}

enum class Mode { Plain, Pretty, Archive };

bool isTag(std::string_view key) {
    return key == "$bytes" || key == "$date" || key == "$double" || key == "$absent" || key == "$object";
}

void write(std::string& out, const Value& v, Mode mode, int depth);

void newline(std::string& out, Mode mode, int depth) {
    if (mode != Mode::Pretty) return;
    out += '\n';
    out.append(static_cast<size_t>(depth) * 2, ' ');
}

void writeMembers(std::string& out, const Value::Object& members, Mode mode, int depth) {
    out += '{';
    bool first = true;
    for (const auto& [key, member] : members) {
        if (member.isAbsent()) continue;
        if (!first) out += ',';
        first = false;
        newline(out, mode, depth + 1);
        appendQuoted(out, key);
        out += mode == Mode::Pretty ? ": " : ":";
        write(out, member, mode, depth + 1);
    }
    if (!first) newline(out, mode, depth);
    out += '}';
}

void write(std::string& out, const Value& v, Mode mode, int depth) {
    const bool archive = mode == Mode::Archive;
    switch (v.type()) {
        case Value::Type::Absent:
            out += (archive && depth == 0) ? "{\"$absent\":null}" : "null";
            return;
        case Value::Type::Null: out += "null"; return;
        case Value::Type::Boolean: out += v.boolValue() ? "true" : "false"; return;
        case Value::Type::Integer: appendInteger(out, v.integerValue()); return;
        case Value::Type::Double: {
            const double d = v.doubleValue();
            if (std::isfinite(d)) appendDouble(out, d, archive);
            else if (archive) out += "{\"$double\":\"" + value_detail::formatDouble(d) + "\"}";
            else out += "null";
            return;
        }
        case Value::Type::String: appendQuoted(out, v.text()); return;
        case Value::Type::Bytes:
            if (archive) out += "{\"$bytes\":";
            appendQuoted(out, base64Encode(std::span<const std::uint8_t>(v.byteData())));
            if (archive) out += '}';
            return;
        case Value::Type::Date: {
            const double d = v.dateValue();
            if (!archive) {
                if (std::isfinite(d)) appendDouble(out, d, false);
                else out += "null";
                return;
            }
            out += "{\"$date\":";
            if (std::isfinite(d)) appendDouble(out, d, true);
            else out += "{\"$double\":\"" + value_detail::formatDouble(d) + "\"}";
            out += '}';
            return;
        }
        case Value::Type::Array: {
            const Value::Array& items = v.items();
            out += '[';
            for (size_t i = 0; i < items.size(); ++i) {
                if (i > 0) out += ',';
                newline(out, mode, depth + 1);
                write(out, items[i], mode, depth + 1);
            }
            if (!items.empty()) newline(out, mode, depth);
            out += ']';
            return;
        }
        case Value::Type::Object: {
            const Value::Object& members = v.members();
            size_t present = 0;
            const Value::Member* only = nullptr;
            for (const auto& m : members) {
                if (!m.second.isAbsent()) ++present, only = &m;
            }
            if (archive && present == 1 && isTag(only->first)) {
                out += "{\"$object\":";
                writeMembers(out, members, mode, depth + 1);
                out += '}';
                return;
            }
            writeMembers(out, members, mode, depth);
            return;
        }
    }
}

std::optional<Value> parse(std::string_view text, std::string* error) {
    // The parser takes a NUL for the end of the input and would accept
    // whatever follows it; JSON has no place for a NUL outside an escape.
    if (text.find('\0') != std::string_view::npos) {
        if (error) *error = "a NUL byte in JSON";
        return std::nullopt;
    }
    Builder builder;
    bool ok = false;
    try {
        ok = Json::sax_parse(text.data(), text.data() + text.size(), &builder);
    } catch (const std::exception& ex) {
        builder.error = ex.what();
        ok = false;
    }
    if (!ok || !builder.result) {
        if (error) *error = builder.error.empty() ? "not JSON" : builder.error;
        return std::nullopt;
    }
    return std::move(builder.result);
}

// Turns the tagged objects of an archive back into their values.
std::optional<Value> untag(const Value& v, std::string& error) {
    if (v.isArray()) {
        Value::Array items;
        items.reserve(v.items().size());
        for (const Value& item : v.items()) {
            auto decoded = untag(item, error);
            if (!decoded) return std::nullopt;
            items.push_back(std::move(*decoded));
        }
        return Value(std::move(items));
    }
    if (!v.isObject()) return v;

    const Value::Object& members = v.members();
    if (members.size() == 1 && isTag(members.front().first)) {
        const std::string& tag = members.front().first;
        const Value& payload = members.front().second;
        if (tag == "$absent") return Value();
        if (tag == "$bytes") {
            auto data = payload.isString() ? base64Decode(*payload.asString()) : std::nullopt;
            if (!data) {
                error = "archive: $bytes is not Base64 text";
                return std::nullopt;
            }
            return Value::bytes(std::move(*data));
        }
        if (tag == "$double") {
            const auto text = payload.asString();
            if (text == "nan") return Value(std::numeric_limits<double>::quiet_NaN());
            if (text == "inf") return Value(std::numeric_limits<double>::infinity());
            if (text == "-inf") return Value(-std::numeric_limits<double>::infinity());
            error = "archive: $double is not nan, inf or -inf";
            return std::nullopt;
        }
        if (tag == "$date") {
            auto seconds = untag(payload, error);
            if (!seconds) return std::nullopt;
            if (seconds->type() != Value::Type::Integer && seconds->type() != Value::Type::Double) {
                error = "archive: $date is not a number";
                return std::nullopt;
            }
            return Value::date(seconds->doubleValue());
        }
        // "$object": the wrapped object is taken literally at its own level.
        if (!payload.isObject()) {
            error = "archive: $object is not an object";
            return std::nullopt;
        }
        Value::Object out;
        for (const auto& [key, member] : payload.members()) {
            auto decoded = untag(member, error);
            if (!decoded) return std::nullopt;
            if (!decoded->isAbsent()) out.emplace_back(key, std::move(*decoded));
        }
        return Value(std::move(out));
    }

    Value::Object out;
    out.reserve(members.size());
    for (const auto& [key, member] : members) {
        auto decoded = untag(member, error);
        if (!decoded) return std::nullopt;
        if (!decoded->isAbsent()) out.emplace_back(key, std::move(*decoded));
    }
    return Value(std::move(out));
}

}  // namespace

std::optional<Value> Value::parseJSON(std::string_view text, std::string* error) { return parse(text, error); }

std::optional<Value> Value::parseJSON(const Bytes& data, std::string* error) {
    return parse(std::string_view(reinterpret_cast<const char*>(data.data()), data.size()), error);
}

std::string Value::toJSON(bool pretty) const {
    // Written into a buffer this thread keeps (a large text would otherwise
    // grow, and copy itself, many times over), then copied out at its size.
    constexpr std::size_t kKeptBuffer = 4u << 20;
    thread_local std::string buffer;
    buffer.clear();
    write(buffer, *this, pretty ? Mode::Pretty : Mode::Plain, 0);
    std::string out(buffer);
    if (buffer.capacity() > kKeptBuffer) std::string().swap(buffer);
    return out;
}

std::string Value::archive() const {
    std::string out;
    write(out, *this, Mode::Archive, 0);
    return out;
}

std::optional<Value> Value::unarchive(std::string_view text, std::string* error) {
    auto parsed = parse(text, error);
    if (!parsed) return std::nullopt;
    std::string reason;
    auto decoded = untag(*parsed, reason);
    if (!decoded && error) *error = reason;
    return decoded;
}

}  // namespace platform
