/*
 * Reads the recorder's XML replies and builds the texts sent to it. A reply is parsed into a
 * libxml2 tree owned by Doc, child finds the one element that matters, and its attribute or text
 * decides the answer; a failure on the way ends as an empty status or false. Outgoing messages
 * check the recorder's name first, then place it escaped between fixed tags. No state is kept
 * between calls.
 */
#include "app/life/camera/recorder_replies.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <charconv>
#include <memory>

#include "platform/text/gb18030.h"
#include "platform/value/value.h"

namespace {

struct DocFree {
    void operator()(xmlDoc* doc) const { xmlFreeDoc(doc); }
};
using Doc = std::unique_ptr<xmlDoc, DocFree>;

// Parsed as UTF-8 (the given encoding overrides the declaration), nothing
// fetched, no entity substituted; a document type refuses the text.
Doc parse(std::string_view xml) {
    // The limit of 1 MiB also keeps the cast to int below in range.
    if (xml.empty() || xml.size() > 1 << 20) return nullptr;
    Doc doc(xmlReadMemory(xml.data(), static_cast<int>(xml.size()), "recorder.xml", "UTF-8",
                          XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_NOCDATA));
    if (doc && (doc->intSubset || doc->extSubset)) return nullptr;
    return doc;
}

// The view borrows from the tree, so it must not outlive the Doc.
std::string_view nameOf(const xmlNode* node) { return reinterpret_cast<const char*>(node->name); }

// Looks at direct children only and returns the first match. A null parent gives null, so a
// document's root can be passed in unchecked.
const xmlNode* child(const xmlNode* parent, std::string_view name) {
    for (const xmlNode* node = parent ? parent->children : nullptr; node; node = node->next)
        if (node->type == XML_ELEMENT_NODE && nameOf(node) == name) return node;
    return nullptr;
}

// The element's own text nodes, joined (no entity is followed).
std::string textOf(const xmlNode* element) {
    // SUC, a nested element and CESS join to SUCCESS, without the nested element's own text.
    // Nothing is trimmed, so spaces and line breaks stay in.
    std::string text;
    for (const xmlNode* node = element->children; node; node = node->next)
        if ((node->type == XML_TEXT_NODE || node->type == XML_CDATA_SECTION_NODE) && node->content)
            text += reinterpret_cast<const char*>(node->content);
    return text;
}

// Works on one input character at a time, so the ampersands it writes are not escaped again: A&B
// grows from 3 to 7 characters. Quotes stay as they are, which suits text between tags but not an
// attribute value.
std::string escapedText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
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

}  // namespace

namespace RecorderReplies {

std::string deviceStatus(std::string_view xml) {
    Doc doc = parse(xml);
    if (!doc) return "";
    const xmlNode* server = child(xmlDocGetRootElement(doc.get()), "svrname");
    if (!server) return "";
    // Only the first svrname is searched. An empty Status gives the same empty string as a missing
    // one.
    for (const xmlAttr* attribute = server->properties; attribute; attribute = attribute->next) {
        if (reinterpret_cast<const char*>(attribute->name) != std::string_view("Status")) continue;
        std::string value;
        for (const xmlNode* node = attribute->children; node; node = node->next)
            if (node->type == XML_TEXT_NODE && node->content) value += reinterpret_cast<const char*>(node->content);
        return value;
    }
    return "";
}

bool deviceOnline(const std::optional<std::string>& text) {
    // The search covers the raw text, tags and attribute values included, and is case-sensitive. A
    // missing text, which is how the reassembler reports bytes that are not UTF-8, counts as
    // offline.
    if (!text || text->find("error") != std::string::npos) return false;
    return platform::Value(deviceStatus(*text)).integerValue() == 1;
}

bool streamGranted(const std::optional<std::string>& text) {
    // XML allows a single root element, so the loose elements are wrapped in one. A missing text
    // becomes an empty root without LinkReturn and is not granted.
    Doc doc = parse("<root>" + text.value_or("") + "</root>");
    if (!doc) return false;
    const xmlNode* link = child(xmlDocGetRootElement(doc.get()), "LinkReturn");
    return link && textOf(link) == "SUCCESS";
}

}  // namespace RecorderReplies

namespace RecorderMessages {

bool sendableName(std::string_view name) {
    if (name.empty()) return false;
    for (unsigned char c : name)
        if (c < 0x20 || c > 0x7e) return false;
    return true;
}

std::optional<int> port(std::string_view text) {
    int value = 0;
    if (text.empty() || text.size() > 5) return std::nullopt;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first non-digit, so the end test refuses 80a. It accepts a minus
    // sign, so -1 is left to the range test, which also refuses 65536; 00080 is port 80.
    if (error != std::errc() || end != text.data() + text.size() || value < 1 || value > 65535) return std::nullopt;
    return value;
}

std::string channelNumber(std::string_view text) {
    // Going through an integer leaves only digits and perhaps a minus sign, so streamRequest can
    // insert the result unescaped.
    return std::to_string(platform::Value(std::string(text)).integerValue());
}

std::optional<std::string> deviceQuery(std::string_view name) {
    if (!sendableName(name)) return std::nullopt;
    return "<TYPE>GetDeviceInfo</TYPE><DVRName>" + escapedText(name) + "</DVRName><DVCID></DVCID>";
}

std::optional<std::vector<std::uint8_t>> streamRequest(std::string_view name, std::string_view channel) {
    if (!sendableName(name)) return std::nullopt;
    const std::string gap(24, ' ');
    const std::string text = "<?xml version=\"1.0\" encoding=\"GB2312\" standalone=\"yes\"?> <TYPE>StartStream</TYPE>" +
                             gap + "<DVRName>" + escapedText(name) + "</DVRName>" + gap + "<ChnNo>" +
                             channelNumber(channel) + "</ChnNo> <StreamType>0</StreamType>";
    return platform::gb18030FromUtf8(text);
}

}  // namespace RecorderMessages
