#include "rtl/rtf_text.h"

#include <gtest/gtest.h>

namespace kerto {
namespace {

TEST(RtfText, IsRecognisedByItsOpening) {
    EXPECT_TRUE(isRtfText("{\\rtf1\\ansi x}"));
    EXPECT_TRUE(isRtfText("  \r\n{\\rtf1 x}"));
    EXPECT_FALSE(isRtfText("Szöveg {\\rtf1}"));
    EXPECT_FALSE(isRtfText("<p>x</p>"));
    EXPECT_FALSE(isRtfText(""));
}

TEST(RtfText, ControlWordsAndTablesAreLeftOut) {
    struct Case {
        const char* rtf;
        const char* plain;
    };
    const Case cases[] = {
        // A document as word processors write it: tables first, then the text.
        {"{\\rtf1\\ansi\\ansicpg1250\\deff0{\\fonttbl{\\f0\\fswiss Arial;}{\\f1 Courier New;}}"
         "{\\colortbl ;\\red255\\green0\\blue0;}{\\*\\generator Msftedit 5.41;}"
         "\\viewkind4\\uc1\\pard\\f0\\fs20 Els\\'f5 sor\\par\r\n\\b M\\'e1sodik\\b0  sor\\par\r\n}",
         "Első sor\nMásodik sor"},
        // Unicode characters with their fallback, which is passed over.
        {"{\\rtf1 \\u337?v\\u-3999\\'3f}", "őv\xEF\x81\xA1"},
        {"{\\rtf1\\uc2 \\u369 xyz}", "űz"},
        // Escaped braces and backslashes are text; tabs and lines.
        {"{\\rtf1 a\\{b\\}c\\\\d\\tab e\\line f}", "a{b}c\\d\te\nf"},
        // A "\*" destination, document info and a picture say nothing.
        {"{\\rtf1{\\info{\\title Cím}}{\\*\\bkmkstart x}{\\pict\\pngblip 89504e47}Szöveg}",
         "Szöveg"},
        // A line break of the source means nothing; a control word ends at its space.
        {"{\\rtf1 egy\r\nkettő\\par\\par}", "egykettő"},
        {"{\\rtf1 \\fs24 nagy\\~sz\\'f3}", "nagy szó"},
        // A broken tail does not run past the text.
        {"{\\rtf1 vége\\", "vége"},
        {"{\\rtf1 \\'f", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(rtfToPlainText(c.rtf), c.plain) << c.rtf;
}

}  // namespace
}  // namespace kerto
