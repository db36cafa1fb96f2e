#pragma once

#include <cstdint>
#include <initializer_list>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

// One dynamic value for JSON replies, property lists and the user-defaults
// store. "Absent" (a missing key, a value never set) is distinct from null
// (JSON null, the platform's null object).
//
// Texts are UTF-8. Copies share their storage until one of them is changed,
// so passing values around is cheap; a Value is as thread-safe as an int
// (concurrent reads of one value, or of copies, are fine).
class Value {
public:
    enum class Type { Absent, Null, Boolean, Integer, Double, String, Array, Object, Bytes, Date };

    using Array = std::vector<Value>;
    // Members keep their insertion order.
    using Member = std::pair<std::string, Value>;
    using Object = std::vector<Member>;
    using Bytes = std::vector<std::uint8_t>;

    Value();  // absent
    Value(std::nullptr_t);  // null
    Value(bool b);
    Value(int i);
    Value(long i);
    Value(long long i);
    Value(unsigned u);
    Value(unsigned long u);
    Value(unsigned long long u);  // past the int64 range: a double
    Value(double d);
    Value(const char* s);
    Value(std::string s);
    Value(std::string_view s);
    Value(Array a);
    Value(Object o);

    static Value null();
    static Value bytes(Bytes b);
    static Value date(double secondsSince1970);
    static Value array(std::initializer_list<Value> items = {});
    static Value object(std::initializer_list<Member> members = {});

    Type type() const;
    bool isAbsent() const;
    bool isNull() const;
    bool isBoolean() const;
    bool isNumber() const;  // integer, double or boolean
    bool isString() const;
    bool isArray() const;
    bool isObject() const;
    bool isBytes() const;
    bool isDate() const;
    explicit operator bool() const = delete;

    // Lookup that never throws: a missing key, a wrong type or an index out of
    // range gives an absent value.
    const Value& operator[](std::string_view key) const;
    const Value& operator[](size_t index) const;
    const Value& operator[](int index) const { return (*this)[static_cast<size_t>(index)]; }
    bool contains(std::string_view key) const;

    // Mutation. set() turns an absent or null value into an object; setting a
    // key again replaces its value in place; setting an absent value removes
    // the key. push() turns an absent or null value into an array; pushing an
    // absent value does nothing. Both leave any other type unchanged.
    void set(std::string_view key, Value v);
    bool remove(std::string_view key);  // true when the key was there
    void push(Value v);
    // The member to change in place, or nullptr. The pointer is good until
    // this value is next copied, assigned or changed.
    Value* find(std::string_view key);

    // Count of items, members, bytes, or UTF-16 units of a text; 0 otherwise.
    size_t count() const;

    const Array& items() const;      // empty unless an array
    const Object& members() const;   // empty unless an object
    const Bytes& byteData() const;   // empty unless bytes
    double dateValue() const;        // 0 unless a date

    // The platform's conversions, as a reply value answers them:
    // text of a text; a number as its shortest decimal text; a JSON boolean
    // "1"/"0"; "" for null, absent, bytes and containers.
    //
    // Numbers: integers in full; doubles with the fewest digits that read
    // back the same, in plain notation when the decimal exponent is from -4
    // to 16 (0.0001 and 1e16 are still plain; 1e-05 and 1e+17 are not), so
    // 0.1 is "0.1", 2.0 is "2", 1e21 is "1e+21"; "nan", "inf", "-inf".
    // A date is "2024-01-02 03:04:05 +0000" (UTC).
    std::string stringValue() const;
    // The "%@" description: like stringValue, but null is "<null>", absent is
    // "(null)", and containers and bytes are written out, property-list
    // style, four spaces for each level:
    //   {
    //       name = Ann;
    //       "full name" = "Ann Lee";
    //       tags = (
    //           1,
    //           <null>
    //       );
    //   }
    // Empty containers are "{}" and "()". Texts and keys are quoted (with \"
    // \\ \n \r \t escapes) unless made only of ASCII letters, digits, "_"
    // and "."; other characters are written as they are. Null inside a
    // container is <null>, bytes are <0102abcd 0e0f> (hex, a space every
    // four bytes).
    std::string description() const;
    // Integer and floating value: numbers convert; texts are read from the
    // start (leading blanks, sign, digits; 0 when there are none); else 0.
    long long integerValue() const;
    int intValue() const;
    double doubleValue() const;
    // Texts read true when their integer value is not 0 or they start with
    // "Y", "y", "T" or "t" (after blanks, like the platform).
    bool boolValue() const;

    // Just the raw text when a text, else nullopt.
    std::optional<std::string> asString() const;
    // The raw text without a copy; empty unless a text.
    const std::string& text() const;

    // Deep equality: integers and doubles compare by numeric value, objects
    // ignore member order; otherwise the types must be the same.
    bool operator==(const Value& other) const;

    // JSON. Top-level fragments (a lone number, text, true) are accepted.
    // A body that is not JSON gives nullopt and, when asked, a reason: empty
    // or truncated input, HTML, trailing garbage, ill-formed UTF-8 (rejected,
    // not repaired), nesting deeper than 512 levels, a number past the double
    // range. A UTF-8 byte order mark is skipped. Integers stay integers (1 is
    // an Integer, 1.0 a Double); integers past the int64 range are read as
    // doubles. A key given twice keeps its first position and its last value.
    static std::optional<Value> parseJSON(std::string_view text, std::string* error = nullptr);
    static std::optional<Value> parseJSON(const Bytes& data, std::string* error = nullptr);
    // Absent members are left out and absent items written as null; bytes
    // are written as Base64 text, dates as seconds since 1970, doubles as in
    // stringValue (so 2.0 is "2"; nan and inf as null). Member order is kept.
    // Ill-formed UTF-8 in texts and keys is written as U+FFFD. Pretty output
    // indents two spaces a level and puts "key": value on its own line.
    std::string toJSON(bool pretty = false) const;

    // A lossless text form of every type (used by the stores): compact JSON
    // in which doubles always carry a "." or an exponent, and the values JSON
    // lacks are one-member tagged objects: {"$bytes":"<Base64>"},
    // {"$date":<seconds>}, {"$double":"nan"|"inf"|"-inf"}, {"$absent":null}
    // (top level only; containers drop absent members and write absent items
    // as null). A real object whose only key is one of those tags (or
    // "$object") is wrapped as {"$object":{...}}. Plain JSON unarchives as
    // itself; a malformed tag gives nullopt.
    std::string archive() const;
    static std::optional<Value> unarchive(std::string_view text, std::string* error = nullptr);

    struct Storage;  // opaque outside the value implementation

private:
    std::shared_ptr<const Storage> storage_;  // copy on write; null when absent
    Storage& mutableStorage();
};

// Shared absent value returned by lookups that find nothing.
const Value& absentValue();

// Writes the description (also how test failures print a value).
std::ostream& operator<<(std::ostream& out, const Value& value);

}  // namespace platform
