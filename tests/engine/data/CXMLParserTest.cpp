// The XML base against real files: reading in pieces, errors, the getters,
// and the writers' bytes.
#include "engine/data/CXMLParser.h"
#include "engine/data/DataLocatorManager.h"
#include "support/TestData.h"

#include <gtest/gtest.h>

#include <fstream>
#include <unistd.h>
#include <sstream>

namespace {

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
};

// Each test runs in a process of its own, in parallel with the others.
std::string TempFile(const std::string& name, const std::string& text) {
    std::string path = testing::TempDir() + std::to_string(getpid()) + "-" + name;
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

TEST(CXMLParser, ElementsSpanningThe8192BytePiecesArriveWhole) {
    // Attribute values long enough that elements straddle every piece.
    std::string text = "<?xml version=\"1.0\"?>\n<root>\n";
    for (int i = 0; i < 300; ++i) {
        text += "<item index=\"" + std::to_string(i) + "\" pad=\"" + std::string(97 + i % 13, 'x') + "\"/>\n";
    }
    text += "</root>\n";
    ASSERT_GT(text.size(), 3u * 8192u);
    Recorder r;
    ASSERT_TRUE(r.LoadFile(TempFile("pieces.xml", text)));
    ASSERT_EQ(r.events.size(), 2u + 2u * 300u);
    for (int i = 0; i < 300; ++i) {
        EXPECT_EQ(r.events[1 + 2 * i], "<item index=" + std::to_string(i) + " pad=" + std::string(97 + i % 13, 'x'));
    }
}

TEST(CXMLParser, AnErrorMidFileKeepsWhatCameBefore) {
    std::string text = "<root><a/><b/><c></root>";
    Recorder r;
    EXPECT_FALSE(r.LoadFile(TempFile("broken.xml", text)));
    EXPECT_EQ(r.events, (std::vector<std::string>{"<root", "<a", "/a", "<b", "/b", "<c"}));
}

TEST(CXMLParser, MissingAndEmptyFilesFail) {
    Recorder r;
    EXPECT_FALSE(r.LoadFile(testing::TempDir() + "no-such-file-" + std::to_string(getpid()) + ".xml"));
    EXPECT_FALSE(r.LoadFile(TempFile("empty.xml", "")));
    EXPECT_TRUE(r.events.empty());
}

TEST(CXMLParser, StopParsingEndsEarlyAsASuccess) {
    Recorder r;
    r.stopAfter = 1;
    EXPECT_TRUE(r.LoadFile(TempFile("stop.xml", "<root><a/><b/></root>")));
    EXPECT_EQ(r.events, (std::vector<std::string>{"<root"}));
}

TEST(AttributeGetters, DefaultsAndParsing) {
    XMLAttributes a = {{"n", "-1"}, {"lead", "12abc"}, {"word", "abc"}, {"f", "2.5"},
                       {"yes", "Yes"}, {"TRUE", "TRUE"}, {"zero", "0"}, {"empty", ""}};
    EXPECT_EQ(GetIntAttribute(a, "n", 7), -1);
    EXPECT_EQ(GetIntAttribute(a, "lead", 7), 12);
    EXPECT_EQ(GetIntAttribute(a, "word", 7), 0);
    EXPECT_EQ(GetIntAttribute(a, "missing", 7), 7);
    EXPECT_FLOAT_EQ(GetFloatAttribute(a, "f", 0), 2.5f);
    EXPECT_TRUE(GetBoolAttribute(a, "yes", false));
    EXPECT_FALSE(GetBoolAttribute(a, "TRUE", true));
    EXPECT_FALSE(GetBoolAttribute(a, "zero", true));
    EXPECT_FALSE(GetBoolAttribute(a, "empty", true));
    EXPECT_TRUE(GetBoolAttribute(a, "missing", true));
    EXPECT_EQ(GetStringAttribute(a, "missing", "fallback"), "fallback");
    EXPECT_EQ(a.count("missing"), 0u);  // getters never add
}

TEST(ConvertUtf8ToLatin1, LowBitsOfEachCodePoint) {
    const std::string cafe = "caf\xC3\xA9";
    EXPECT_EQ(ConvertUtf8ToLatin1(cafe.data(), 5), "caf\xE9");
    const std::string euro = "\xE2\x82\xAC";
    EXPECT_EQ(ConvertUtf8ToLatin1(euro.data(), 3), "\xAC");
    const std::string cut = "ab\xE2\x82";  // the sequence does not fit: dropped
    EXPECT_EQ(ConvertUtf8ToLatin1(cut.data(), 4), "ab");
    const std::string stray = "a\x80\x7F" "b";  // continuation and DEL skipped
    EXPECT_EQ(ConvertUtf8ToLatin1(stray.data(), 4), "ab");
}

TEST(XmlWriters, ExactBytes) {
    XMLAttributes a;
    SetStringAttribute(a, "key", "LEFT");
    SetIntAttribute(a, "device", -12);
    std::ostringstream out;
    WriteEmptyElement("config", out, a);
    WriteStartTag("control", out, a);
    EXPECT_EQ(out.str(),
              "<config\n\tdevice=\"-12\"\n\tkey=\"LEFT\"\n\t/>\n"
              "<control\n\tdevice=\"-12\"\n\tkey=\"LEFT\"\n>\n");
}

TEST(XmlWriters, EscapedValuesReadBackUnchanged) {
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
    ASSERT_TRUE(r.LoadFile(TempFile("roundtrip.xml", out.str()))) << out.str();
    ASSERT_EQ(r.events.size(), 4u);
    EXPECT_EQ(r.events[1], "<item value=" + tricky);
}

TEST(DataLocatorManager, LaterEntriesWinAndUnlistedTypesAreEmpty) {
    TestData data;
    std::ofstream(data.Root() / "data" / "data_location.xml")
        << "<anything><data type=\"xml\" path=\"first/\"/><data type=\"xml\" path=\"second/\"/>"
           "<data type=\"mesh\" path=\"meshes\"/><data path=\"orphan/\"/></anything>";
    DataLocatorManager* locator = DataLocatorManager::Instance();
    EXPECT_EQ(locator->GetPath("xml"), "second/");
    EXPECT_EQ(locator->GetPath("mesh") + "a.mesh", "meshesa.mesh");
    EXPECT_EQ(locator->GetPath(""), "orphan/");
    EXPECT_EQ(locator->GetPath("texture"), "");
    EXPECT_FALSE(locator->HasPath("texture"));
    DataLocatorManager::Destroy();
    EXPECT_EQ(DataLocatorManager::Existing(), nullptr);
}

}  // namespace
