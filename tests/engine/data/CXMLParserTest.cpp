// The XML base against real files: reading in pieces, errors, the getters,
// and the writers' bytes.
#include "engine/data/CXMLParser.h"
#include "engine/data/DataLocatorManager.h"
#include "support/TestData.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

// Records every callback as a string. A start element becomes "<name" followed by " key=value" for
// each attribute in the map's order, an end becomes "/name", and any other node becomes "?". A
// stopAfter of -1 never stops; otherwise stopParsing is set once the event count, with ends and
// other nodes included, reaches it.
struct Recorder : CXMLParser {
    std::vector<std::string> events;
    int stopAfter = -1;
    void OnStartElement(const std::string& name, XMLAttributes& attributes) override {
        std::string event = "<" + name;
        for (const auto& [key, value] : attributes) {
            event += " " + key + "=" + value;
        }
        events.push_back(event);
        if (stopAfter >= 0 && static_cast<int>(events.size()) >= stopAfter) {
            stopParsing = true;
        }
    }
    void OnEndElement(const std::string& name) override { events.push_back("/" + name); }
    void OnOtherNode() override { events.push_back("?"); }
};

// A file in the test's own folder.
std::string TempFile(const TestData& data, const std::string& name, const std::string& text) {
    const std::string path = (data.Root() / name).string();
    // Binary mode keeps the bytes as given. The temporary stream is destroyed, and so flushed and
    // closed, at the end of this statement, before the path is returned to be read.
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

TEST(CXMLParser, ElementsSpanningThe8192BytePiecesArriveWhole) {
    TestData data;
    // Attribute values long enough that elements straddle every piece.
    std::string text = "<?xml version=\"1.0\"?>\n<root>\n";
    for (int i = 0; i < 300; ++i) {
        // The pad lengths cycle from 97 to 109, so each line is about 130 bytes and the 8192-byte
        // piece boundaries fall at varying offsets inside elements.
        text += "<item index=\"" + std::to_string(i) + "\" pad=\"" + std::string(97 + i % 13, 'x') + "\"/>\n";
    }
    text += "</root>\n";
    ASSERT_GT(text.size(), 3u * 8192u);
    Recorder r;
    ASSERT_TRUE(r.LoadFile(TempFile(data, "pieces.xml", text)));
    // An empty element gives both a start and an end event: 1 for <root, 2 per item and 1 for
    // /root, which makes 602.
    ASSERT_EQ(r.events.size(), 2u + 2u * 300u);
    for (int i = 0; i < 300; ++i) {
        // Index 0 is <root, so item i starts at 1 + 2i; an element split across pieces would show
        // up as a short pad or a missing attribute.
        EXPECT_EQ(r.events[1 + 2 * i], "<item index=" + std::to_string(i) + " pad=" + std::string(97 + i % 13, 'x'));
    }
}

TEST(CXMLParser, AnErrorMidFileKeepsWhatCameBefore) {
    TestData data;
    // <c> is never closed, so </root> is where the error occurs. The events up to <c stay recorded
    // and LoadFile returns false.
    std::string text = "<root><a/><b/><c></root>";
    Recorder r;
    EXPECT_FALSE(r.LoadFile(TempFile(data, "broken.xml", text)));
    EXPECT_EQ(r.events, (std::vector<std::string>{"<root", "<a", "/a", "<b", "/b", "<c"}));
}

TEST(CXMLParser, MissingAndEmptyFilesFail) {
    TestData data;
    Recorder r;
    EXPECT_FALSE(r.LoadFile((data.Root() / "no-such-file.xml").string()));
    // An empty file fails just as a missing one does, and neither records any event.
    EXPECT_FALSE(r.LoadFile(TempFile(data, "empty.xml", "")));
    EXPECT_TRUE(r.events.empty());
}

TEST(CXMLParser, StopParsingEndsEarlyAsASuccess) {
    TestData data;
    Recorder r;
    r.stopAfter = 1;
    // With stopAfter set to 1 the parse stops after the first start element and still returns
    // true.
    EXPECT_TRUE(r.LoadFile(TempFile(data, "stop.xml", "<root><a/><b/></root>")));
    EXPECT_EQ(r.events, (std::vector<std::string>{"<root"}));
}

TEST(CXMLParser, CommentsCDataSectionsAndProcessingInstructionsArriveAsOtherNodes) {
    TestData data;
    Recorder r;
    // The CDATA text <b/> is not parsed as an element, and the processing instruction inside root
    // is reported as well.
    EXPECT_TRUE(r.LoadFile(TempFile(data, "other.xml", "<root><!-- c --><a><![CDATA[<b/>]]></a><?pi data?></root>")));
    EXPECT_EQ(r.events, (std::vector<std::string>{"<root", "?", "<a", "?", "/a", "?", "/root"}));
}

TEST(AttributeGetters, DefaultsAndParsing) {
    XMLAttributes a = {{"n", "-1"}, {"lead", "12abc"}, {"word", "abc"}, {"f", "2.5"},
                       {"yes", "Yes"}, {"TRUE", "TRUE"}, {"zero", "0"}, {"empty", ""}};
    EXPECT_EQ(GetIntAttribute(a, "n", 7), -1);
    // GetIntAttribute reads the leading digits, so "12abc" gives 12. A present value with no
    // number gives 0, not the default, which is returned only when the key is absent.
    EXPECT_EQ(GetIntAttribute(a, "lead", 7), 12);
    EXPECT_EQ(GetIntAttribute(a, "word", 7), 0);
    EXPECT_EQ(GetIntAttribute(a, "missing", 7), 7);
    EXPECT_FLOAT_EQ(GetFloatAttribute(a, "f", 0), 2.5f);
    EXPECT_TRUE(GetBoolAttribute(a, "yes", false));
    // "Yes" reads as true but "TRUE" as false, so the match is case-sensitive; "0" and "" read as
    // false too.
    EXPECT_FALSE(GetBoolAttribute(a, "TRUE", true));
    EXPECT_FALSE(GetBoolAttribute(a, "zero", true));
    EXPECT_FALSE(GetBoolAttribute(a, "empty", true));
    EXPECT_TRUE(GetBoolAttribute(a, "missing", true));
    EXPECT_EQ(GetStringAttribute(a, "missing", "fallback"), "fallback");
    EXPECT_EQ(a.count("missing"), 0u);  // getters never add
}

TEST(ConvertUtf8ToLatin1, Latin1CharactersAsThemselvesAndOthersAsAQuestionMark) {
    const struct {
        const char* what;
        std::string utf8;
        std::string latin1;
    } cases[] = {
        {"ASCII with DEL", "a\x7F" "b", "a\x7F" "b"},
        {"e acute", "caf\xC3\xA9", "caf\xE9"},
        {"the last Latin-1 character", "\xC3\xBF", "\xFF"},
        // Their low 8 bits would be NUL and a control character.
        {"U+0100 and U+0101", "a\xC4\x80" "b\xC4\x81", "a?b?"},
        {"euro sign", "\xE2\x82\xAC", "?"},
        {"four-byte sequence", "\xF0\x9F\x98\x80!", "?!"},
        {"cut sequence: the rest is dropped", "ab\xE2\x82", "ab"},
        {"stray continuation and 0xFE skipped", "a\x80\xFE" "b", "ab"},
    };
    for (const auto& c : cases) {
        // The byte count bounds the read, which is why a sequence cut off at the end is dropped.
        EXPECT_EQ(ConvertUtf8ToLatin1(c.utf8.data(), static_cast<unsigned>(c.utf8.size())), c.latin1) << c.what;
    }
}

// Whatever byte a value holds, the written document reads again: control
// characters a document may hold come back as they were, the others as '?'.
TEST(XmlWriters, EveryByteValueWritesADocumentThatReadsBack) {
    TestData data;
    XMLAttributes a;
    std::string every;
    // Byte 0 is left out because the value is passed as a C string, where it would end the string.
    for (int c = 1; c < 256; ++c) {
        every += static_cast<char>(c);
    }
    // The value is stored as UTF-8 and compared below with the Latin-1 bytes, so reading it back
    // yields Latin-1 text.
    SetStringAttribute(a, "value", ConvertLatin1ToUtf8(every).c_str());
    std::ostringstream out;
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<root>\n";
    WriteEmptyElement("item", out, a);
    out << "</root>\n";
    struct Values : CXMLParser {
        std::string value;
        void OnStartElement(const std::string& name, XMLAttributes& attributes) override {
            if (name == "item") {
                value = GetStringAttribute(attributes, "value", "");
            }
        }
    } r;
    ASSERT_TRUE(r.LoadFile(TempFile(data, "every-byte.xml", out.str())));
    std::string expected = every;
    for (char& c : expected) {
        // Below 0x20 an XML 1.0 document allows only tab, LF and CR, so the other bytes there are
        // expected back as '?'. Bytes from 0x80 to 0xFF come back unchanged.
        if (static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n' && c != '\r') {
            c = '?';
        }
    }
    EXPECT_EQ(r.value, expected);
}

TEST(XmlWriters, ExactBytes) {
    XMLAttributes a;
    SetStringAttribute(a, "key", "LEFT");
    SetIntAttribute(a, "device", -12);
    std::ostringstream out;
    WriteEmptyElement("config", out, a);
    WriteStartTag("control", out, a);
    // Attributes come out in sorted key order, device before key, each on its own line after a
    // tab. The empty element ends with a tab and "/>" on its own line, and the start tag ends with
    // ">".
    EXPECT_EQ(out.str(),
              "<config\n\tdevice=\"-12\"\n\tkey=\"LEFT\"\n\t/>\n"
              "<control\n\tdevice=\"-12\"\n\tkey=\"LEFT\"\n>\n");
}

TEST(XmlWriters, EscapedValuesReadBackUnchanged) {
    TestData data;
    // A value written back must read as it was, ampersands included:
    // otherwise the next read of the file fails at that point.
    const std::string tricky = "a&b \"quoted\" <tag> &amp; \t tab";
    XMLAttributes a;
    SetStringAttribute(a, "value", tricky.c_str());
    std::ostringstream out;
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<root>\n";
    WriteEmptyElement("item", out, a);
    out << "</root>\n";
    Recorder r;
    ASSERT_TRUE(r.LoadFile(TempFile(data, "roundtrip.xml", out.str()))) << out.str();
    // The four events are root start, item start, item end and root end. The literal &amp; in the
    // value must come back as those same five characters.
    ASSERT_EQ(r.events.size(), 4u);
    EXPECT_EQ(r.events[1], "<item value=" + tricky);
}

TEST(DataLocatorManager, LaterEntriesWinAndUnlistedTypesAreEmpty) {
    TestData data;
    // The root element's name is not checked. The file is written before the first Instance call
    // reads it.
    std::ofstream(data.Root() / "data" / "data_location.xml")
        << "<anything><data type=\"xml\" path=\"first/\"/><data type=\"xml\" path=\"second/\"/>"
           "<data type=\"mesh\" path=\"meshes\"/><data path=\"orphan/\"/></anything>";
    DataLocatorManager* locator = DataLocatorManager::Instance();
    // Of the two xml entries the second wins. A path is used as written, with no slash added, as
    // the mesh line shows, and the entry with no type is stored under the empty type.
    EXPECT_EQ(locator->GetPath("xml"), "second/");
    EXPECT_EQ(locator->GetPath("mesh") + "a.mesh", "meshesa.mesh");
    EXPECT_EQ(locator->GetPath(""), "orphan/");
    EXPECT_EQ(locator->GetPath("texture"), "");
    EXPECT_FALSE(locator->HasPath("texture"));
    // Destroy releases the singleton so that a later test's Instance reads its own file; Existing
    // then returns null.
    DataLocatorManager::Destroy();
    EXPECT_EQ(DataLocatorManager::Existing(), nullptr);
}

}  // namespace
