/*
 * Drives expat over a stream and forwards its callbacks to the virtual operations of the
 * CXMLParser held in the parser's user data. ParseStream reads the stream in fixed pieces and
 * feeds each to expat until a read returns nothing, expat reports an error or an operation sets
 * stopParsing. Once stopParsing is set, the static handlers drop every further callback. Character
 * data reaches subclasses as Latin-1, one byte per character; attribute values are converted only
 * when read as strings. The writers emit one attribute per line.
 */
#include "engine/data/CXMLParser.h"

#include <expat.h>

#include <cstdlib>
#include <fstream>

void CXMLParser::OnStartElement(const std::string&, XMLAttributes&) {}
void CXMLParser::OnCharacters(const std::string&) {}
void CXMLParser::OnEndElement(const std::string&) {}
void CXMLParser::OnOtherNode() {}

bool CXMLParser::LoadFile(const std::string& path) {
    // The file opens in text mode; a file that cannot be opened fails before any expat parser is
    // created.
    std::ifstream stream(path);
    if (!stream) {
        return false;
    }
    return ParseStream(path.c_str(), stream);
}

bool CXMLParser::ParseStream(const char*, std::istream& stream) {
    // Cleared at the start, so a stop from an earlier parse does not end this one at once.
    stopParsing = false;
    // A null encoding lets expat follow the document's own declaration.
    XML_Parser parser = XML_ParserCreate(nullptr);
    if (!parser) {
        return false;
    }
    // The static handlers cast this pointer back; the object outlives the parser, which is freed
    // before this call returns.
    XML_SetUserData(parser, this);
    XML_SetElementHandler(parser, &CXMLParser::HandleStartElement, &CXMLParser::HandleEndElement);
    XML_SetCharacterDataHandler(parser, &CXMLParser::HandleCharacters);
    // Lambdas without captures convert to the plain function pointers expat expects and drop the
    // arguments the operation does not take.
    XML_SetCommentHandler(parser, [](void* user, const char*) { HandleOtherNode(user); });
    XML_SetStartCdataSectionHandler(parser, &CXMLParser::HandleOtherNode);
    XML_SetProcessingInstructionHandler(parser,
                                        [](void* user, const char*, const char*) { HandleOtherNode(user); });
    bool result = true;
    char buffer[8192];
    for (;;) {
        stream.read(buffer, sizeof buffer);
        std::streamsize count = stream.gcount();
        // The end is signalled only by an empty read, so every stream ends with one extra
        // zero-length call that lets expat check the document is complete.
        bool final = count == 0;
        if (XML_Parse(parser, buffer, static_cast<int>(count), final) == XML_STATUS_ERROR) {
            result = false;
            break;
        }
        // An early stop returns success without ever telling expat the input is final, so the
        // document's completeness is not checked.
        if (stopParsing || final) {
            break;
        }
    }
    // Freed on every path once the parser exists, including the break on error.
    XML_ParserFree(parser);
    return result;
}

void CXMLParser::HandleStartElement(void* user, const char* name, const char** attributes) {
    CXMLParser* self = static_cast<CXMLParser*>(user);
    if (self->stopParsing) {
        return;
    }
    XMLAttributes map;
    // expat passes attributes as a null-terminated list of name and value pairs.
    for (const char** a = attributes; a[0] && a[1]; a += 2) {
        map[a[0]] = a[1];
    }
    self->OnStartElement(name, map);
}

void CXMLParser::HandleCharacters(void* user, const char* text, int length) {
    CXMLParser* self = static_cast<CXMLParser*>(user);
    if (self->stopParsing) {
        return;
    }
    // expat may split one run of text over several calls, so a subclass can receive a text node in
    // pieces.
    self->OnCharacters(ConvertUtf8ToLatin1(text, static_cast<unsigned>(length)));
}

void CXMLParser::HandleEndElement(void* user, const char* name) {
    CXMLParser* self = static_cast<CXMLParser*>(user);
    if (self->stopParsing) {
        return;
    }
    self->OnEndElement(name);
}

void CXMLParser::HandleOtherNode(void* user) {
    CXMLParser* self = static_cast<CXMLParser*>(user);
    if (self->stopParsing) {
        return;
    }
    self->OnOtherNode();
}

std::string GetStringAttribute(XMLAttributes& attributes, const std::string& name, std::string defaultValue) {
    auto found = attributes.find(name);
    if (found == attributes.end()) {
        return defaultValue;
    }
    // Only this getter converts; the number and flag getters read the raw bytes.
    return ConvertUtf8ToLatin1(found->second.data(), static_cast<unsigned>(found->second.size()));
}

int GetIntAttribute(XMLAttributes& attributes, const char* name, int defaultValue) {
    auto found = attributes.find(name);
    // atoi gives 0 for text that is not a number, so a present but malformed attribute yields 0,
    // not the default.
    return found == attributes.end() ? defaultValue : std::atoi(found->second.c_str());
}

float GetFloatAttribute(XMLAttributes& attributes, const char* name, float defaultValue) {
    auto found = attributes.find(name);
    // Likewise, malformed text yields 0.0 here, not the default.
    return found == attributes.end() ? defaultValue : static_cast<float>(std::atof(found->second.c_str()));
}

bool GetBoolAttribute(XMLAttributes& attributes, const char* name, bool defaultValue) {
    auto found = attributes.find(name);
    if (found == attributes.end()) {
        return defaultValue;
    }
    const std::string& v = found->second;
    // Any other text, including "0", "no" or "TRUE", counts as false.
    return v == "1" || v == "yes" || v == "YES" || v == "Yes" || v == "true" || v == "True";
}

void SetStringAttribute(XMLAttributes& attributes, const char* name, const char* value) {
    // Overwrites any attribute of the same name; the map keeps names sorted, and the writers emit
    // them in that order.
    attributes[name] = value;
}

void SetIntAttribute(XMLAttributes& attributes, const char* name, int value) {
    attributes[name] = std::to_string(value);
}

void WriteStartTag(const char* name, std::ostream& out, XMLAttributes& attributes) {
    out << "<" << name << "\n";
    WriteAttributes(out, attributes);
    out << ">\n";
}

void WriteEmptyElement(const char* name, std::ostream& out, XMLAttributes& attributes) {
    out << "<" << name << "\n";
    WriteAttributes(out, attributes);
    // The closing /> is tab-indented like the attribute lines.
    out << "\t/>\n";
}

void WriteAttributes(std::ostream& out, XMLAttributes& attributes) {
    for (const auto& [name, value] : attributes) {
        // Output order follows the sorted names, not the order the attributes were set in.
        out << "\t" << name << "=\"" << EscapeAttribute(value) << "\"\n";
    }
}

std::string EscapeAttribute(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (unsigned char c : text) {
        switch (c) {
        case '"': out += "&quot;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '&': out += "&amp;"; break;
        // The only control characters a document may hold; as references
        // they survive the reader's white-space normalisation.
        case '\t': out += "&#9;"; break;
        case '\n': out += "&#10;"; break;
        case '\r': out += "&#13;"; break;
        default:
            // Bytes from 0x20 up, including those of multibyte UTF-8 characters, pass through
            // unchanged.
            out += c < 0x20 ? '?' : static_cast<char>(c);
            break;
        }
    }
    return out;
}

std::string ConvertUtf8ToLatin1(const char* data, unsigned length) {
    std::string out;
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(data);
    unsigned i = 0;
    while (i < length) {
        const unsigned char c = bytes[i];
        if (c < 0x80) {
            out += static_cast<char>(c);
            ++i;
            continue;
        }
        unsigned size = 0;
        // The lead byte fixes the sequence length; 5- and 6-byte forms decode to code points far
        // above 255, so they always become '?'.
        if (c >= 0xC0 && c <= 0xDF) {
            size = 2;
        } else if (c >= 0xE0 && c <= 0xEF) {
            size = 3;
        } else if (c >= 0xF0 && c <= 0xF7) {
            size = 4;
        } else if (c >= 0xF8 && c <= 0xFB) {
            size = 5;
        } else if (c >= 0xFC && c <= 0xFD) {
            size = 6;
        } else {
            ++i;  // a stray continuation byte, 0xFE or 0xFF
            continue;
        }
        // A sequence cut off by the end of the buffer is dropped, and so is everything after it.
        if (length - i < size) {
            break;
        }
        // The lead byte keeps its low 7 - size bits and each following byte adds 6; for C3 A9 that
        // is 0x03 x 64 + 0x29 = 0xE9.
        unsigned long codePoint = c & (0x7Fu >> size);
        for (unsigned k = 1; k < size; ++k) {
            codePoint = codePoint * 64 + (bytes[i + k] & 0x3Fu);
        }
        // Latin-1 holds the first 256 code points only.
        out += codePoint <= 0xFF ? static_cast<char>(codePoint) : '?';
        i += size;
    }
    return out;
}

std::string ConvertLatin1ToUtf8(const std::string& text) {
    std::string out;
    for (unsigned char c : text) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else {
            // Bytes 0x80 to 0xFF take two UTF-8 bytes: 0xE9 becomes C3 A9.
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}
