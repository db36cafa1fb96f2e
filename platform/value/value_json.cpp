#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <nlohmann/json.hpp>
#include <simdjson.h>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "platform/crypto/base64.h"
#include "platform/text/utf16.h"
#include "platform/value/node_arena.h"
#include "platform/value/value_internal.h"

namespace platform {
namespace {

using Json = nlohmann::json;

constexpr size_t kMaxDepth = 512;
// Objects with this many members get a key index for duplicate checks.
constexpr size_t kIndexFrom = 16;
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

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
    if (d == 0 && std::signbit(d)) {
        out += "-0.0";  // "-0" would read back as the integer 0
        return;
    }
    char buf[value_detail::kFormattedDoubleSize];
    const std::size_t length = value_detail::formatDouble(d, buf);
    if (std::string_view(buf, length).find_first_of(".e") != std::string_view::npos) {
        out.append(buf, length);
    } else if (keepType) {
        out.append(buf, length);
        out += ".0";
    } else if (std::fabs(d) >= 9007199254740992.0) {
        const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, d, std::chars_format::scientific);
        out.append(buf, ec == std::errc() ? static_cast<std::size_t>(end - buf) : length);
    } else {
        out.append(buf, length);
    }
}

enum class Mode { Plain, Pretty, Archive };

bool isTag(std::string_view key) {
    return key == "$bytes" || key == "$date" || key == "$double" || key == "$absent" || key == "$object";
}

// Whether an object's only present member has a tag's name.
bool isTagged(const Value::Object& members) {
    size_t present = 0;
    const Value::Member* only = nullptr;
    for (const auto& m : members) {
        if (!m.second.isAbsent()) ++present, only = &m;
    }
    return present == 1 && isTag(only->first);
}

void write(std::string& out, const Value& v, Mode mode, int depth);

inline void newline(std::string& out, Mode mode, int depth) {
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
            if (archive && isTagged(members)) {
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

// The fast reader: simdjson checks the whole document (structure, UTF-8,
// escapes, numbers) and gives a tape that is walked once into Values.
class FastReader {
public:
    // The Value of a document simdjson accepts, or nullopt when it refuses
    // one or it holds what only the full reader answers as today (nesting past
    // the limit); the full reader then gives the result and its reason.
    std::optional<Value> read(std::string_view text) {
        if (text.size() > kKeptDocument) {
            // A large document: its buffers are not kept past this call.
            FastReader once;
            return once.readInto(text);
        }
        return readInto(text);
    }

private:
    // The largest document whose buffers (its padded copy and the parser's
    // tape, about 14 bytes reserved per byte, touched as far as used) a
    // thread keeps for the next one.
    static constexpr std::size_t kKeptDocument = 2u << 20;

    simdjson::dom::parser parser_;
    std::unique_ptr<char[]> padded_;
    std::size_t paddedCapacity_ = 0;

    std::optional<Value> readInto(std::string_view text) {
        if (text.empty()) return std::nullopt;
        // simdjson reads a few bytes past the end: copy into a padded buffer.
        if (paddedCapacity_ < text.size()) {
            paddedCapacity_ = std::max(text.size(), paddedCapacity_ * 2);
            padded_ = std::make_unique_for_overwrite<char[]>(paddedCapacity_ + simdjson::SIMDJSON_PADDING);
        }
        std::memcpy(padded_.get(), text.data(), text.size());
        std::memset(padded_.get() + text.size(), 0, simdjson::SIMDJSON_PADDING);
        simdjson::dom::element root;
        if (parser_.parse(padded_.get(), text.size(), false).get(root) != simdjson::SUCCESS) return std::nullopt;
        std::optional<Value> out;
        value_detail::NodeArena arena;
        value_detail::ArenaScope scope(arena);
        Value v;
        if (build(root, 0, v)) out = std::move(v);
        return out;
    }

    static bool build(simdjson::dom::element e, std::size_t depth, Value& out) {
        using simdjson::dom::element_type;
        switch (e.type()) {
            case element_type::NULL_VALUE: out = Value::null(); return true;
            case element_type::BOOL: out = Value(bool(e.get_bool().value_unsafe())); return true;
            case element_type::INT64: out = Value(static_cast<long long>(e.get_int64().value_unsafe())); return true;
            case element_type::UINT64:
                out = Value(static_cast<unsigned long long>(e.get_uint64().value_unsafe()));
                return true;
            case element_type::DOUBLE: out = Value(e.get_double().value_unsafe()); return true;
            case element_type::STRING: out = Value(e.get_string().value_unsafe()); return true;
            case element_type::ARRAY: {
                if (depth >= kMaxDepth) return false;
                const simdjson::dom::array array = e.get_array().value_unsafe();
                Value::Array items;
                items.reserve(array.size());
                for (simdjson::dom::element item : array) {
                    if (!build(item, depth + 1, items.emplace_back())) return false;
                }
                out = Value(std::move(items));
                return true;
            }
            case element_type::OBJECT: {
                if (depth >= kMaxDepth) return false;
                const simdjson::dom::object object = e.get_object().value_unsafe();
                Value::Object members;
                members.reserve(object.size());
                std::unordered_map<std::string_view, std::size_t> index;  // once the object is large
                for (const simdjson::dom::key_value_pair field : object) {
                    const std::size_t slot = memberSlot(members, index, field.key);
                    if (!build(field.value, depth + 1, members[slot].second)) return false;
                }
                out = Value(std::move(members));
                return true;
            }
        }
        return false;
    }

    // Where a key's value goes: a key given twice keeps its first position.
    static std::size_t memberSlot(Value::Object& members, std::unordered_map<std::string_view, std::size_t>& index,
                                  std::string_view key) {
        if (index.empty() && members.size() >= kIndexFrom) {
            for (std::size_t i = 0; i < members.size(); ++i) index.emplace(members[i].first, i);
        }
        if (!index.empty()) {
            const auto [it, inserted] = index.emplace(key, members.size());
            if (inserted) members.emplace_back(std::string(key), Value());
            return it->second;
        }
        for (std::size_t i = 0; i < members.size(); ++i) {
            if (members[i].first == key) return i;
        }
        members.emplace_back(std::string(key), Value());
        return members.size() - 1;
    }
};

// The full reader: nlohmann's parser through the Builder. It answers the
// documents the fast reader refuses, with today's reasons, and the integers
// past 64 bits that it reads as doubles.
std::optional<Value> parseFully(std::string_view text, std::string* error) {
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

std::optional<Value> parse(std::string_view text, std::string* error) {
    // simdjson refuses a NUL outside a text as structure, and inside one as
    // an unescaped control character, so it needs no look of its own here.
    std::string_view body = text;
    if (body.starts_with(kByteOrderMark)) body.remove_prefix(kByteOrderMark.size());
    thread_local FastReader reader;
    if (auto v = reader.read(body)) return v;
    return parseFully(text, error);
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

std::optional<Value> value_detail::parseJSONFully(std::string_view text, std::string* error) {
    return parseFully(text, error);
}

std::optional<Value> Value::parseJSON(std::string_view text, std::string* error) { return parse(text, error); }

std::optional<Value> Value::parseJSON(const Bytes& data, std::string* error) {
    return parse(std::string_view(reinterpret_cast<const char*>(data.data()), data.size()), error);
}

std::string Value::toJSON(bool pretty) const {
    // Written into a buffer this thread keeps, then copied out at its size:
    // a text grown from nothing would reallocate, copy itself and touch
    // fresh memory many times over. Past the kept size, the text is grown
    // and handed out as it is.
    constexpr std::size_t kKeptBuffer = 4u << 20;
    thread_local std::string buffer;
    buffer.clear();
    write(buffer, *this, pretty ? Mode::Pretty : Mode::Plain, 0);
    if (buffer.capacity() > kKeptBuffer) return std::exchange(buffer, std::string());
    return buffer;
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
