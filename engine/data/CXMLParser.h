// Base of every class that reads an XML file: expat fed in 8192-byte
// pieces, turned into three virtual operations. Also the attribute getters
// and the few writers the two rewritten files (controls.xml, config.xml) use.
#pragma once

#include <istream>
#include <map>
#include <ostream>
#include <string>

typedef std::map<std::string, std::string> XMLAttributes;

class CXMLParser {
public:
    CXMLParser() = default;
    virtual ~CXMLParser() = default;

    virtual void OnStartElement(const std::string& name, XMLAttributes& attributes);
    virtual void OnCharacters(const std::string& text);
    virtual void OnEndElement(const std::string& name);
    // A comment, a CDATA section (its text then comes as characters) or a
    // processing instruction.
    virtual void OnOtherNode();

    // False when the file cannot be opened or is not well-formed; the
    // elements before an error have been delivered.
    bool LoadFile(const std::string& path);
    bool ParseStream(const char* name, std::istream& stream);

    static void HandleStartElement(void* user, const char* name, const char** attributes);
    static void HandleCharacters(void* user, const char* text, int length);
    static void HandleEndElement(void* user, const char* name);
    static void HandleOtherNode(void* user);

protected:
    // Set inside an operation to end the parse early (as a success).
    bool stopParsing = false;
};

std::string GetStringAttribute(XMLAttributes& attributes, const std::string& name, std::string defaultValue);
int GetIntAttribute(XMLAttributes& attributes, const char* name, int defaultValue);
float GetFloatAttribute(XMLAttributes& attributes, const char* name, float defaultValue);
bool GetBoolAttribute(XMLAttributes& attributes, const char* name, bool defaultValue);

void SetStringAttribute(XMLAttributes& attributes, const char* name, const char* value);
void SetIntAttribute(XMLAttributes& attributes, const char* name, int value);
void WriteStartTag(const char* name, std::ostream& out, XMLAttributes& attributes);
void WriteEmptyElement(const char* name, std::ostream& out, XMLAttributes& attributes);
void WriteAttributes(std::ostream& out, XMLAttributes& attributes);
// Escapes the characters that would break a double-quoted attribute or the
// document: & < > " as entities, tab, newline and carriage return as
// character references; the control characters a document cannot hold
// become '?'.
std::string EscapeAttribute(const std::string& text);

// One byte per character: code points up to 255 as themselves, the others
// (which Latin-1 cannot hold) as '?'.
std::string ConvertUtf8ToLatin1(const char* data, unsigned length);
// The inverse, for writing Latin-1 text into a UTF-8 document.
std::string ConvertLatin1ToUtf8(const std::string& text);
