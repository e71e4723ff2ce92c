// The content document: an XML declaration and one empty root element, lines ended by CR LF.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <string_view>

#include "frame/resources.h"

namespace {

bool IsNameChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.'; }

// Reads one element without children at the front of the text: <name/> or <name></name>, with
// optional blanks before the closing brackets. Gives the name and drops the element from the
// text; an empty name when the text does not start with such an element.
std::string TakeEmptyElement(std::string_view& text) {
    auto skipBlanks = [&] {
        while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
    };
    if (!text.starts_with('<')) return {};
    text.remove_prefix(1);
    std::string name;
    while (!text.empty() && IsNameChar(text.front())) {
        name += text.front();
        text.remove_prefix(1);
    }
    skipBlanks();
    if (text.starts_with("/>")) {
        text.remove_prefix(2);
        return name;
    }
    if (!text.starts_with('>')) return {};
    text.remove_prefix(1);
    skipBlanks();
    const std::string end = "</" + name;
    if (!text.starts_with(end)) return {};
    text.remove_prefix(end.size());
    skipBlanks();
    if (!text.starts_with('>')) return {};
    text.remove_prefix(1);
    return name;
}

TEST(ContentDocument, DeclarationThenOneEmptyRootElement) {
    std::string_view text = qx::kContentXml;
    const std::string_view declaration = R"(<?xml version="1.0" encoding="UTF-8"?>)";
    ASSERT_TRUE(text.starts_with(declaration)) << text;
    text.remove_prefix(declaration.size());
    ASSERT_TRUE(text.starts_with("\r\n"));
    text.remove_prefix(2);
    EXPECT_EQ(TakeEmptyElement(text), "ZKTExpDLLRscContent");
    EXPECT_EQ(text, "\r\n");
}

TEST(ContentDocument, EveryLineEndsWithCarriageReturnAndLineFeed) {
    const std::string_view text = qx::kContentXml;
    int lines = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') {
            EXPECT_EQ(text.substr(i, 2), "\r\n") << "at " << i;
        }
        if (text[i] == '\n') {
            EXPECT_TRUE(i > 0 && text[i - 1] == '\r') << "at " << i;
            ++lines;
        }
    }
    EXPECT_EQ(lines, 2);
    EXPECT_TRUE(text.ends_with("\r\n"));
}

}  // namespace
