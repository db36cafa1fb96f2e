/*
 * Converts between Value trees and XML property lists, in memory or in files. For reading, libxml2
 * builds a document that is walked recursively into Values; one element that cannot be read makes
 * the whole parse return nullopt, so no partial tree comes out. Writing appends text recursively
 * to one string, a tab deeper for each level. A null value comes back from a round trip as an
 * empty string.
 */
#include "platform/value/property_list.h"

#include <cstdio>
#include <ctime>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <memory>

#include "platform/crypto/base64.h"
#include "platform/store/atomic_file.h"

namespace platform {
namespace {

struct DocFree {
    void operator()(xmlDoc* doc) const { xmlFreeDoc(doc); }
};
using Doc = std::unique_ptr<xmlDoc, DocFree>;

std::string name(const xmlNode* node) { return reinterpret_cast<const char*>(node->name); }

// libxml2 hands out an allocated copy of the text, which has to be released with xmlFree; a null
// result counts as empty text.
std::string content(const xmlNode* node) {
    xmlChar* text = xmlNodeGetContent(node);
    std::string result = text ? reinterpret_cast<const char*>(text) : "";
    xmlFree(text);
    return result;
}

// The search starts with the node itself, so callers pass children or next. It skips the
// whitespace text and comments between elements and returns null at the end of the list.
const xmlNode* firstElement(const xmlNode* node) {
    for (; node; node = node->next)
        if (node->type == XML_ELEMENT_NODE) return node;
    return nullptr;
}

std::optional<Value> read(const xmlNode* node, int depth) {
    // Bounds the recursion: the top element is at depth 0, so an element at depth 64 is still read
    // and one at 65 fails the parse.
    if (depth > 64) return std::nullopt;
    const std::string tag = name(node);
    if (tag == "string") return Value(content(node));
    if (tag == "true") return Value(true);
    if (tag == "false") return Value(false);
    if (tag == "integer") {
        const std::string text = content(node);
        long long number = 0;
        if (std::sscanf(text.c_str(), "%lld", &number) != 1) return std::nullopt;
        return Value(number);
    }
    if (tag == "real") {
        const std::string text = content(node);
        double number = 0;
        if (std::sscanf(text.c_str(), "%lf", &number) != 1) return std::nullopt;
        return Value(number);
    }
    if (tag == "data") {
        std::string text = content(node);
        // Base64 in a property list is often wrapped and indented, so the whitespace is taken out
        // before decoding.
        std::erase_if(text, [](char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; });
        auto bytes = base64Decode(text);
        if (!bytes) return std::nullopt;
        return Value::bytes(std::move(*bytes));
    }
    if (tag == "date") {
        std::tm tm{};
        const std::string text = content(node);
        if (std::sscanf(text.c_str(), "%d-%d-%dT%d:%d:%dZ", &tm.tm_year, &tm.tm_mon, &tm.tm_mday, &tm.tm_hour,
                        &tm.tm_min, &tm.tm_sec) != 6)
            return std::nullopt;
        // tm counts years from 1900 and months from 0, so 2024-03-05T06:07:08Z becomes year 124
        // and month 2. timegm then takes the fields as UTC, whatever the local time zone.
        tm.tm_year -= 1900;
        tm.tm_mon -= 1;
        return Value::date(static_cast<double>(timegm(&tm)));
    }
    if (tag == "array") {
        Value array = Value::array();
        for (auto* child = firstElement(node->children); child; child = firstElement(child->next)) {
            auto item = read(child, depth + 1);
            if (!item) return std::nullopt;
            array.push(std::move(*item));
        }
        return array;
    }
    if (tag == "dict") {
        Value dict = Value::object();
        for (auto* child = firstElement(node->children); child; child = firstElement(child->next)) {
            if (name(child) != "key") return std::nullopt;
            const std::string key = content(child);
            auto* valueNode = firstElement(child->next);
            if (!valueNode) return std::nullopt;
            auto item = read(valueNode, depth + 1);
            if (!item) return std::nullopt;
            dict.set(key, std::move(*item));
            // Moves on to the value so that the loop's step lands on the next key: with key,
            // integer, key, true, child goes from the first key past the integer to the second
            // key.
            child = valueNode;
        }
        return dict;
    }
    return std::nullopt;
}

// Works in one pass over the input, so the ampersands it adds are not escaped again. Quotes stay
// as they are, which is enough because the result is used only as element text, not in attributes.
std::string escaped(std::string_view text) {
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        default: out += c;
        }
    }
    return out;
}

void write(const Value& value, std::string& out, int indent) {
    const std::string pad(static_cast<size_t>(indent), '\t');
    switch (value.type()) {
    case Value::Type::Boolean: out += pad + (value.boolValue() ? "<true/>\n" : "<false/>\n"); break;
    case Value::Type::Integer: out += pad + "<integer>" + value.stringValue() + "</integer>\n"; break;
    case Value::Type::Double: out += pad + "<real>" + value.stringValue() + "</real>\n"; break;
    case Value::Type::Bytes: out += pad + "<data>" + base64Encode(value.byteData()) + "</data>\n"; break;
    case Value::Type::Date: {
        // Fractions of a second are dropped, as the format below has whole seconds only: 1.9 is
        // written as 1970-01-01T00:00:01Z.
        const std::time_t seconds = static_cast<std::time_t>(value.dateValue());
        std::tm tm{};
        gmtime_r(&seconds, &tm);
        char buffer[32];
        std::strftime(buffer, sizeof buffer, "%Y-%m-%dT%H:%M:%SZ", &tm);
        out += pad + "<date>" + buffer + "</date>\n";
        break;
    }
    case Value::Type::Array:
        out += pad + "<array>\n";
        for (auto& item : value.items()) write(item, out, indent + 1);
        out += pad + "</array>\n";
        break;
    case Value::Type::Object:
        out += pad + "<dict>\n";
        for (auto& [key, item] : value.members()) {
            out += pad + "\t<key>" + escaped(key) + "</key>\n";
            write(item, out, indent + 1);
        }
        out += pad + "</dict>\n";
        break;
    case Value::Type::String: out += pad + "<string>" + escaped(value.stringValue()) + "</string>\n"; break;
    default: out += pad + "<string></string>\n"; break;  // null and absent have no plist form
    }
}

}  // namespace

std::optional<Value> parsePropertyList(std::string_view xml) {
    // NONET keeps libxml2 from using the network, for instance for the DTD named in the header
    // that propertyListXML writes. The nodes belong to doc and are freed with it on return; read
    // builds its Values from copied text, so the result does not depend on them.
    Doc doc(xmlReadMemory(xml.data(), static_cast<int>(xml.size()), "plist.xml", "UTF-8",
                          XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING));
    if (!doc) return std::nullopt;
    const xmlNode* root = xmlDocGetRootElement(doc.get());
    if (!root || name(root) != "plist") return std::nullopt;
    const xmlNode* top = firstElement(root->children);
    if (!top) return std::nullopt;
    return read(top, 0);
}

std::string propertyListXML(const Value& value) {
    std::string out =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
        "<plist version=\"1.0\">\n";
    write(value, out, 0);
    out += "</plist>\n";
    return out;
}

std::optional<Value> readPropertyListFile(const std::string& path) {
    auto text = readFile(path);
    if (!text) return std::nullopt;
    return parsePropertyList(*text);
}

bool writePropertyListFile(const std::string& path, const Value& value) {
    return writeFileAtomically(path, propertyListXML(value));
}

}  // namespace platform
