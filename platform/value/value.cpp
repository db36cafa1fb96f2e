/*
 * Builds and edits dynamic values over reference-counted nodes, and converts them to text, numbers
 * and booleans. A Value is one pointer, null when absent; a node pairs a type tag with variant
 * data, and the tag decides which alternative is read, so code checks the type before std::get.
 * Reads go through items(), members() and byteData(), which give an empty container for a wrong
 * type, so lookups and loops need no type check. Changes go through mutableStorage(), which first
 * clones a node that other values share. Text conversions meet in stringValue() and description(),
 * with describe() recursing through containers.
 */
#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstring>
#include <ctime>
#include <ostream>

#include "platform/text/utf16.h"
#include "platform/value/node_arena.h"
#include "platform/value/value_internal.h"

namespace platform {

using Storage = Value::Storage;

namespace {

// Room for one node: the Storage and the shared pointer's count block.
constexpr std::size_t kNodeRoom = sizeof(Storage) + 64;

// A value's node: from the arena of the document being built on this thread,
// if one is, else on its own.
template <typename T>
std::shared_ptr<const Storage> make(Value::Type type, T data) {
    // The arena is looked up on each call, so the same constructor can place one node in a
    // document's chunk and the next on the heap. mutableStorage() does not come through here: its
    // clones are separate allocations.
    if (value_detail::NodeArena* arena = value_detail::NodeArena::current()) {
        // allocate_shared asks for one block that holds both the node and its counts, which is why
        // the chunk is chosen by kNodeRoom and not by sizeof(Storage) alone.
        return std::allocate_shared<Storage>(value_detail::ChunkAllocator<Storage>(arena->chunkFor(kNodeRoom)), type,
                                             std::move(data));
    }
    return std::make_shared<Storage>(type, std::move(data));
}

// The three empty containers exist so that accessors returning a reference have something lasting
// to refer to when the type is wrong.
const Value::Array& emptyArray() {
    static const Value::Array empty;
    return empty;
}
const Value::Object& emptyObject() {
    static const Value::Object empty;
    return empty;
}
const Value::Bytes& emptyBytes() {
    static const Value::Bytes empty;
    return empty;
}

// A fixed ASCII set, unlike isspace: the locale cannot change it, and negative char values from
// UTF-8 bytes can be passed in.
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

size_t skipBlanks(std::string_view t) {
    size_t i = 0;
    while (i < t.size() && isBlank(t[i])) ++i;
    return i;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Leading blanks, an optional sign, then decimal digits; clamps on overflow.
long long readInteger(std::string_view t) {
    size_t i = skipBlanks(t);
    bool negative = false;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) negative = t[i++] == '-';
    unsigned long long magnitude = 0;
    // The negative range reaches one further than the positive one, so the magnitude limit is 2^63
    // for "-" and 2^63 - 1 otherwise.
    const unsigned long long limit = negative ? static_cast<unsigned long long>(LLONG_MAX) + 1 : LLONG_MAX;
    bool overflow = false;
    for (; i < t.size() && isDigit(t[i]); ++i) {
        const unsigned digit = static_cast<unsigned>(t[i] - '0');
        // Tests before multiplying, so the unsigned magnitude cannot wrap. For a positive text at
        // 922337203685477580, a next digit 7 gives (limit - 7) / 10 = 922337203685477580 and is
        // accepted; a digit 8 gives 922337203685477579 and overflows.
        if (overflow || magnitude > (limit - digit) / 10) {
            overflow = true;
            continue;
        }
        magnitude = magnitude * 10 + digit;
    }
    if (overflow) return negative ? LLONG_MIN : LLONG_MAX;
    // A magnitude of 2^63 does not fit in long long, so it cannot be converted and then negated;
    // it is returned as LLONG_MIN directly.
    if (negative) return magnitude == limit ? LLONG_MIN : -static_cast<long long>(magnitude);
    return static_cast<long long>(magnitude);
}

// Leading blanks, sign, digits with an optional fraction and exponent; 0 when
// no digits start the text.
double readDouble(std::string_view t) {
    size_t i = skipBlanks(t);
    bool negative = false;
    // The sign is taken off here because from_chars does not accept a leading "+". It is put back
    // on the result, so "-0" reads as negative zero.
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) negative = t[i++] == '-';
    const size_t start = i;
    long long magnitudeGuess = 0;  // decimal exponent of the leading digit, roughly
    bool seenNonZero = false;
    size_t digits = 0;
    // Counts integer digits from the first non-zero one. In the fraction, zeros before the first
    // non-zero digit count downwards: "12" gives 2 and "0.001" gives -2.
    for (; i < t.size() && isDigit(t[i]); ++i, ++digits) {
        if (t[i] != '0') seenNonZero = true;
        if (seenNonZero) ++magnitudeGuess;
    }
    if (i < t.size() && t[i] == '.') {
        ++i;
        for (; i < t.size() && isDigit(t[i]); ++i, ++digits) {
            if (!seenNonZero) {
                if (t[i] != '0') seenNonZero = true;
                else --magnitudeGuess;
            }
        }
    }
    // Besides blank texts, this stops "inf" and "nan", which from_chars would otherwise accept as
    // numbers.
    if (digits == 0) return 0.0;
    size_t end = i;
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        size_t j = i + 1;
        if (j < t.size() && (t[j] == '+' || t[j] == '-')) ++j;
        // The exponent is taken only when at least one digit follows it; "2e" and "2e+" read as 2.
        if (j < t.size() && isDigit(t[j])) {
            while (j < t.size() && isDigit(t[j])) ++j;
            end = j;
            const long long exponent = readInteger(t.substr(i + 1, j - i - 1));
            // readInteger already clamps a huge exponent to the long long limits; clamping again
            // keeps this addition from overflowing.
            magnitudeGuess += std::clamp(exponent, -100000LL, 100000LL);
        }
    }
    double value = 0.0;
    const auto [ptr, ec] = std::from_chars(t.data() + start, t.data() + end, value, std::chars_format::general);
    (void)ptr;
    // from_chars reports too large and too small alike and leaves value untouched, so the guess
    // decides. "12e400" gives 2 + 400 = 402 and becomes infinity; "0.001e-400" gives -2 - 400 =
    // -402 and becomes 0.
    if (ec == std::errc::result_out_of_range) value = magnitudeGuess > 0 ? HUGE_VAL : 0.0;
    else if (ec != std::errc()) value = 0.0;
    return negative ? -value : value;
}

// Casting a double outside the long long range is undefined, so NaN and both ends are handled
// before the cast. The upper literal rounds to 2^63 as a double, hence >=. What remains is cut
// towards zero: -2.7 gives -2.
long long clampToInteger(double d) {
    if (std::isnan(d)) return 0;
    if (d >= 9223372036854775807.0) return LLONG_MAX;
    if (d <= -9223372036854775808.0) return LLONG_MIN;
    return static_cast<long long>(d);
}

// Compares as integers, because turning i into a double would round it above 2^53:
// 9007199254740993 must not equal 9007199254740992.0. The range test is written negated so that
// NaN fails it, and it keeps the cast below defined.
bool sameNumber(long long i, double d) {
    if (!(d >= -9223372036854775808.0 && d < 9223372036854775808.0)) return false;
    if (std::trunc(d) != d) return false;
    return static_cast<long long>(d) == i;
}

std::string formatDate(double seconds) {
    // A date too far out, or not finite, is written as a plain number. The bound of 1e14 seconds
    // is roughly three million years, which keeps the year short enough for buf.
    if (!std::isfinite(seconds) || std::fabs(seconds) > 1e14) return value_detail::formatDouble(seconds);
    // floor, not a cast, so that times before 1970 round to the earlier second: -0.5 gives
    // 1969-12-31 23:59:59.
    const auto whole = static_cast<std::time_t>(std::floor(seconds));
    std::tm tm{};
    if (!gmtime_r(&whole, &tm)) return value_detail::formatDouble(seconds);
    char buf[64];
    const size_t n = std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S +0000", &tm);
    return std::string(buf, n);
}

// Bytes of non-ASCII characters fail the ranges, so such texts get quoted, and so does the empty
// text, which would otherwise be invisible. "-" is not in the set either: the text "-5" is quoted
// while the number -5 is not.
bool isPlainWord(std::string_view s) {
    if (s.empty()) return false;
    for (const char c : s) {
        const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || isDigit(c) || c == '_' || c == '.';
        if (!ok) return false;
    }
    return true;
}

void appendQuotedIfNeeded(std::string& out, std::string_view s) {
    if (isPlainWord(s)) {
        out += s;
        return;
    }
    out += '"';
    for (const char c : s) {
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default: out += c;
        }
    }
    out += '"';
}

void appendBytesDescription(std::string& out, const Value::Bytes& b) {
    static constexpr char kHex[] = "0123456789abcdef";
    out += '<';
    for (size_t i = 0; i < b.size(); ++i) {
        if (i > 0 && i % 4 == 0) out += ' ';
        out += kHex[b[i] >> 4];
        out += kHex[b[i] & 0x0F];
    }
    out += '>';
}

// Appends v at the given depth. The caller has already written the indentation before v, so a
// container indents only its own items and its closing bracket. nested turns on quoting for texts
// and dates; description() passes false for the outermost value.
void describe(std::string& out, const Value& v, int depth, bool nested) {
    const std::string indent(static_cast<size_t>(depth + 1) * 4, ' ');
    const std::string closing(static_cast<size_t>(depth) * 4, ' ');
    switch (v.type()) {
        case Value::Type::String:
            if (nested) appendQuotedIfNeeded(out, v.text());
            else out += v.text();
            return;
        case Value::Type::Date:
            // A formatted date holds blanks, "-" and ":", so inside a container it comes out
            // quoted.
            if (nested) appendQuotedIfNeeded(out, v.stringValue());
            else out += v.stringValue();
            return;
        case Value::Type::Bytes:
            appendBytesDescription(out, v.byteData());
            return;
        case Value::Type::Array: {
            if (v.items().empty()) {
                out += "()";
                return;
            }
            out += "(\n";
            bool first = true;
            for (const Value& item : v.items()) {
                if (!first) out += ",\n";
                first = false;
                out += indent;
                describe(out, item, depth + 1, true);
            }
            out += '\n';
            out += closing;
            out += ')';
            return;
        }
        case Value::Type::Object: {
            if (v.members().empty()) {
                out += "{}";
                return;
            }
            out += "{\n";
            for (const auto& [key, member] : v.members()) {
                // A member can be absent when the object was built from a ready Object or assigned
                // through find(); it is left out here, just as contains() treats it as missing.
                if (member.isAbsent()) continue;
                out += indent;
                appendQuotedIfNeeded(out, key);
                out += " = ";
                describe(out, member, depth + 1, true);
                out += ";\n";
            }
            out += closing;
            out += '}';
            return;
        }
        default:
            // Only scalars without quoting rules get here. description() answers those from
            // stringValue() or a fixed text and does not call back, so the two functions cannot
            // recurse endlessly.
            out += v.description();
            return;
    }
}

}  // namespace

namespace value_detail {

// Writes no terminating null; callers must use the returned length. The longest results, such as a
// negative number with 17 digits and a three-digit exponent, take 24 characters.
std::size_t formatDouble(double d, char* out) {
    char* p = out;
    auto put = [&p](std::string_view s) {
        std::memcpy(p, s.data(), s.size());
        p += s.size();
    };
    if (std::isnan(d)) {
        put("nan");
        return 3;
    }
    if (std::isinf(d)) {
        put(d < 0 ? "-inf" : "inf");
        return static_cast<std::size_t>(p - out);
    }
    // The shortest round-trip digits, from the scientific form "-d.ddde+XX".
    char sci[64];
    // Without a precision argument to_chars yields the fewest digits that read back as d. Only the
    // digits and the exponent are kept from it, and the layout is redone below.
    const auto [end, ec] = std::to_chars(sci, sci + sizeof sci, d, std::chars_format::scientific);
    if (ec != std::errc()) {
        put("0");
        return 1;
    }
    const char* e = std::find(sci, end, 'e');
    const char* m = sci;
    if (*m == '-') {
        *p++ = '-';
        ++m;
    }
    char digits[32];
    std::size_t count = 0;
    for (; m < e; ++m) {
        if (*m != '.') digits[count++] = *m;
    }
    int exponent = 0;
    // from_chars takes a "-" but not a "+", so a plus sign is stepped over.
    std::from_chars(e + 1 + (e[1] == '+' ? 1 : 0), end, exponent);

    if (exponent < -4 || exponent > 16) {
        *p++ = digits[0];
        if (count > 1) {
            *p++ = '.';
            put(std::string_view(digits + 1, count - 1));
        }
        *p++ = 'e';
        *p++ = exponent < 0 ? '-' : '+';
        const int absolute = exponent < 0 ? -exponent : exponent;
        // Pads the exponent to two digits, as in 1e-05.
        if (absolute < 10) *p++ = '0';
        p = std::to_chars(p, p + 8, absolute).ptr;
    } else if (exponent < 0) {
        put("0.");
        // 0.00015 arrives as digits 15 and exponent -4: "0.", then 4 - 1 = 3 zeros, then 15.
        p = std::fill_n(p, -exponent - 1, '0');
        put(std::string_view(digits, count));
    } else {
        // 1234.5 arrives as digits 12345 and exponent 3, so 4 digits go before the point and 5
        // after it. With too few digits zeros fill up: 1e16 is a 1 and 16 zeros, with no point.
        const auto intDigits = static_cast<std::size_t>(exponent) + 1;
        if (count <= intDigits) {
            put(std::string_view(digits, count));
            p = std::fill_n(p, intDigits - count, '0');
        } else {
            put(std::string_view(digits, intDigits));
            *p++ = '.';
            put(std::string_view(digits + intDigits, count - intDigits));
        }
    }
    return static_cast<std::size_t>(p - out);
}

std::string formatDouble(double d) {
    char buf[kFormattedDoubleSize];
    return std::string(buf, formatDouble(d, buf));
}

}  // namespace value_detail

Value::Value() = default;
// Null and the booleans are common and never change in place (a change
// copies first), so every value of them shares one node.
Value::Value(std::nullptr_t) {
    // The static keeps a reference of its own, so a value holding this node sees a use count above
    // 1 and mutableStorage() clones it. It is made with make_shared, not make(), so that it does
    // not land in whichever arena is current on the first call.
    static const std::shared_ptr<const Storage> shared = std::make_shared<Storage>(Type::Null, std::monostate{});
    storage_ = shared;
}
Value::Value(bool b) {
    static const std::shared_ptr<const Storage> yes = std::make_shared<Storage>(Type::Boolean, true);
    static const std::shared_ptr<const Storage> no = std::make_shared<Storage>(Type::Boolean, false);
    storage_ = b ? yes : no;
}
Value::Value(int i) : storage_(make(Type::Integer, static_cast<long long>(i))) {}
Value::Value(long i) : storage_(make(Type::Integer, static_cast<long long>(i))) {}
Value::Value(long long i) : storage_(make(Type::Integer, i)) {}
Value::Value(unsigned u) : storage_(make(Type::Integer, static_cast<long long>(u))) {}
// unsigned long may be as wide as unsigned long long, so it takes the constructor that checks the
// range.
Value::Value(unsigned long u) : Value(static_cast<unsigned long long>(u)) {}
Value::Value(unsigned long long u)
    : storage_(u > static_cast<unsigned long long>(LLONG_MAX) ? make(Type::Double, static_cast<double>(u))
                                                             : make(Type::Integer, static_cast<long long>(u))) {}
Value::Value(double d) : storage_(make(Type::Double, d)) {}
// A null pointer gives an empty text, not a null or absent value.
Value::Value(const char* s) : storage_(make(Type::String, std::string(s ? s : ""))) {}
Value::Value(std::string s) : storage_(make(Type::String, std::move(s))) {}
Value::Value(std::string_view s) : storage_(make(Type::String, std::string(s))) {}
Value::Value(Array a) : storage_(make(Type::Array, std::move(a))) {}
// The members are taken as they are: duplicate keys and absent values stay in. Lookups then find
// the first of the duplicates.
Value::Value(Object o) : storage_(make(Type::Object, std::move(o))) {}

Value Value::null() { return Value(nullptr); }

Value Value::bytes(Bytes b) {
    Value v;
    v.storage_ = make(Type::Bytes, std::move(b));
    return v;
}

Value Value::date(double secondsSince1970) {
    Value v;
    v.storage_ = make(Type::Date, secondsSince1970);
    return v;
}

Value Value::array(std::initializer_list<Value> items) { return Value(Array(items)); }

Value Value::object(std::initializer_list<Member> members) {
    Value v(Object{});
    // Going through set() applies its rules: {a,1}, {b,2}, {a,3} gives a = 3, b = 2, and an absent
    // value drops its key.
    for (const Member& m : members) v.set(m.first, m.second);
    return v;
}

// Gives a node that only this value holds, which is what makes changing it in place invisible to
// copies. References taken from the old node before this call may still show the shared contents,
// so callers fetch the container afterwards.
Value::Storage& Value::mutableStorage() {
    if (!storage_) {
        storage_ = std::make_shared<Storage>();
    } else if (storage_.use_count() > 1) {
        // The clone is one level deep: child values are copied as pointers and stay shared until
        // they are changed themselves.
        storage_ = std::make_shared<Storage>(*storage_);
    }
    // Every Storage is created non-const by make_shared; only this value
    // refers to it now.
    return const_cast<Storage&>(*storage_);
}

Value::Type Value::type() const { return storage_ ? storage_->type : Type::Absent; }
bool Value::isAbsent() const { return type() == Type::Absent; }
bool Value::isNull() const { return type() == Type::Null; }
bool Value::isBoolean() const { return type() == Type::Boolean; }
bool Value::isNumber() const {
    const Type t = type();
    return t == Type::Integer || t == Type::Double || t == Type::Boolean;
}
bool Value::isString() const { return type() == Type::String; }
bool Value::isArray() const { return type() == Type::Array; }
bool Value::isObject() const { return type() == Type::Object; }
bool Value::isBytes() const { return type() == Type::Bytes; }
bool Value::isDate() const { return type() == Type::Date; }

const Value& Value::operator[](std::string_view key) const {
    // A linear scan, so a lookup costs time in proportion to the member count. The reference
    // returned points into this value's node or to the shared absent value.
    for (const auto& [k, v] : members()) {
        if (k == key) return v;
    }
    return absentValue();
}

const Value& Value::operator[](size_t index) const {
    const Array& a = items();
    // A negative int index has become a huge size_t by now and fails this test.
    return index < a.size() ? a[index] : absentValue();
}

bool Value::contains(std::string_view key) const { return !(*this)[key].isAbsent(); }

void Value::set(std::string_view key, Value v) {
    // Comes before the conversion below, so setting an absent value on a null leaves it null
    // instead of making an empty object.
    if (v.isAbsent()) {
        remove(key);
        return;
    }
    // A new node replaces the pointer; other values that share the old null node are unaffected.
    if (isAbsent() || isNull()) storage_ = make(Type::Object, Object{});
    if (!isObject()) return;
    Object& o = std::get<Object>(mutableStorage().data);
    for (auto& member : o) {
        if (member.first == key) {
            member.second = std::move(v);
            return;
        }
    }
    o.emplace_back(std::string(key), std::move(v));
}

bool Value::remove(std::string_view key) {
    // Checked first so that a miss does not clone a shared node.
    if (!contains(key)) return false;
    Object& o = std::get<Object>(mutableStorage().data);
    for (auto it = o.begin(); it != o.end(); ++it) {
        if (it->first == key) {
            // erase invalidates the iterator, so the loop has to end here.
            o.erase(it);
            return true;
        }
    }
    return false;
}

void Value::push(Value v) {
    if (v.isAbsent()) return;
    if (isAbsent() || isNull()) storage_ = make(Type::Array, Array{});
    if (!isArray()) return;
    // v is a copy that holds its own reference, so pushing a value onto itself finds the node
    // shared, clones it and appends the old contents; no cycle can form.
    std::get<Array>(mutableStorage().data).push_back(std::move(v));
}

Value* Value::find(std::string_view key) {
    // As in remove(), a miss costs no clone. On a hit the clone comes before the pointer is taken,
    // so writes through it do not reach other copies.
    if (!contains(key)) return nullptr;
    for (auto& member : std::get<Object>(mutableStorage().data)) {
        if (member.first == key) return &member.second;
    }
    return nullptr;
}

size_t Value::count() const {
    switch (type()) {
        case Type::Array: return items().size();
        case Type::Object: return members().size();
        case Type::Bytes: return byteData().size();
        case Type::String: return utf16Length(std::get<std::string>(storage_->data));
        default: return 0;
    }
}

const Value::Array& Value::items() const {
    return isArray() ? std::get<Array>(storage_->data) : emptyArray();
}
const Value::Object& Value::members() const {
    return isObject() ? std::get<Object>(storage_->data) : emptyObject();
}
const Value::Bytes& Value::byteData() const {
    return isBytes() ? std::get<Bytes>(storage_->data) : emptyBytes();
}
double Value::dateValue() const { return isDate() ? std::get<double>(storage_->data) : 0.0; }

std::string Value::stringValue() const {
    switch (type()) {
        case Type::String: return std::get<std::string>(storage_->data);
        case Type::Boolean: return std::get<bool>(storage_->data) ? "1" : "0";
        case Type::Integer: return std::to_string(std::get<long long>(storage_->data));
        case Type::Double: return value_detail::formatDouble(std::get<double>(storage_->data));
        case Type::Date: return formatDate(std::get<double>(storage_->data));
        default: return {};
    }
}

std::string Value::description() const {
    switch (type()) {
        case Type::Absent: return "(null)";
        case Type::Null: return "<null>";
        case Type::Array:
        case Type::Object:
        case Type::Bytes: {
            std::string out;
            describe(out, *this, 0, false);
            return out;
        }
        default: return stringValue();
    }
}

long long Value::integerValue() const {
    switch (type()) {
        case Type::Boolean: return std::get<bool>(storage_->data) ? 1 : 0;
        case Type::Integer: return std::get<long long>(storage_->data);
        // Fractions are cut off here, and the text reader stops at the first non-digit: "12.9"
        // gives 12 and "1e3" gives 1, though doubleValue() reads 1000 from the latter.
        case Type::Double: return clampToInteger(std::get<double>(storage_->data));
        case Type::String: return readInteger(std::get<std::string>(storage_->data));
        default: return 0;
    }
}

int Value::intValue() const {
    const long long i = integerValue();
    // Clamps instead of wrapping: 4294967296 gives INT_MAX, where a bare cast would typically give
    // 0.
    if (i > INT_MAX) return INT_MAX;
    if (i < INT_MIN) return INT_MIN;
    return static_cast<int>(i);
}

double Value::doubleValue() const {
    switch (type()) {
        case Type::Boolean: return std::get<bool>(storage_->data) ? 1.0 : 0.0;
        case Type::Integer: return static_cast<double>(std::get<long long>(storage_->data));
        case Type::Double: return std::get<double>(storage_->data);
        case Type::String: return readDouble(std::get<std::string>(storage_->data));
        default: return 0.0;
    }
}

bool Value::boolValue() const {
    switch (type()) {
        case Type::Boolean: return std::get<bool>(storage_->data);
        case Type::Integer: return std::get<long long>(storage_->data) != 0;
        case Type::Double: return std::get<double>(storage_->data) != 0.0;
        case Type::String: {
            const std::string& s = std::get<std::string>(storage_->data);
            const size_t i = skipBlanks(s);
            if (i < s.size() && (s[i] == 'Y' || s[i] == 'y' || s[i] == 'T' || s[i] == 't')) return true;
            // Only the leading integer counts, so the text "0.5" is false although the double 0.5
            // is true.
            return readInteger(s) != 0;
        }
        default: return false;
    }
}

const std::string& Value::text() const {
    static const std::string empty;
    return isString() ? std::get<std::string>(storage_->data) : empty;
}

std::optional<std::string> Value::asString() const {
    if (!isString()) return std::nullopt;
    return std::get<std::string>(storage_->data);
}

bool Value::operator==(const Value& other) const {
    // Besides saving a deep walk, this makes copies of one NaN value equal, while two NaN values
    // built separately are not.
    if (storage_ == other.storage_) return true;
    const Type a = type();
    const Type b = other.type();
    if (a == Type::Integer && b == Type::Double)
        return sameNumber(std::get<long long>(storage_->data), std::get<double>(other.storage_->data));
    if (a == Type::Double && b == Type::Integer)
        return sameNumber(std::get<long long>(other.storage_->data), std::get<double>(storage_->data));
    // Booleans and dates have no numeric exception: true is not equal to 1, nor a date to the
    // double with the same seconds.
    if (a != b) return false;
    switch (a) {
        case Type::Absent:
        case Type::Null: return true;
        case Type::Object: {
            const Object& x = members();
            const Object& y = other.members();
            // With equal sizes and unique keys, finding each member of x in y is enough; y cannot
            // hold an extra one.
            if (x.size() != y.size()) return false;
            for (size_t i = 0; i < x.size(); ++i) {
                // Same order is the common case; fall back to lookup otherwise.
                if (x[i].first == y[i].first) {
                    if (!(x[i].second == y[i].second)) return false;
                } else {
                    const Value& match = other[x[i].first];
                    if (match.isAbsent() || !(x[i].second == match)) return false;
                }
            }
            return true;
        }
        // The variant compares its active alternative, so arrays recurse into this operator item
        // by item.
        default: return storage_->data == other.storage_->data;
    }
}

std::ostream& operator<<(std::ostream& out, const Value& value) { return out << value.description(); }

const Value& absentValue() {
    // Built on first use, so it is ready even when another static's initializer does a lookup, and
    // the references handed out stay good after the looked-up value is gone.
    static const Value absent;
    return absent;
}

}  // namespace platform
