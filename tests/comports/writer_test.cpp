/*
 * Runs the writer against a fake DOS and compares the output the fake recorded with the expected
 * text. Tests of the string functions first place bytes in the fake's memory and pass the far
 * address on, while single characters go straight to write_rendered_char. Each case starts with
 * fake::reset(), so that output and call counts from an earlier case do not leak in.
 */
#include "fake_dos.h"
#include "writer.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace comports;

// The offset comes first, so this is 2000:0010.
constexpr dos::FarAddress text_address = {0x0010, 0x2000};

dos::FarAddress place(const std::string& bytes, dos::FarAddress at = text_address) {
    fake::memory().write_bytes(at.segment, at.offset, bytes.data(),
                               static_cast<uint32_t>(bytes.size()));
    return at;
}

struct RenderingCase {
    std::string text;
    std::string shown;
};

// Each case goes through write_chars with its full length, so a NUL is rendered like any byte.
TEST(Writer, RendersEachByteClass) {
    using namespace std::string_literals;
    // The s suffix keeps embedded NULs; a plain literal would end at the first one.
    const RenderingCase cases[] = {
        {"\r", ""},
        {"\n", "\r\n"},
        {"\r\n", "\r\n"},
        {"\n\r", "\r\n"},
        {"a\rb", "ab"},
        {"\t", "^I"},
        {"\x1b[2J", "^[[2J"},
        {"\a", "\a"},
        {"\0"s, "^@"},
        {"\x01\x1a", "^A^Z"},
        {"\x08\x0b\x0c\x0e", "^H^K^L^N"},
        {"\x1f", "^_"},
        {"^", "^"},
        {" ~", " ~"},
        {"\x7f", "\x7f"},
        {"\x80", "\x80"},
        {"\xff", "\xff"},
        {"A\0B"s, "A^@B"},
    };
    for (const RenderingCase& c : cases) {
        fake::reset();
        write_chars(place(c.text), static_cast<uint16_t>(c.text.size()));
        EXPECT_EQ(fake::output(), c.shown) << testing::PrintToString(c.text);
        EXPECT_EQ(fake::count(fake::Call::display_string), 0u);
    }
}

// Every byte, against the rule stated independently of the writer's table.
TEST(Writer, EveryByteHasItsRendering) {
    for (unsigned byte = 0; byte < 256; ++byte) {
        std::string expected;
        if (byte == 0x0A) {
            expected = "\r\n";
        } else if (byte == 0x07 || byte >= 0x20) {
            expected = std::string(1, static_cast<char>(byte));
        } else if (byte != 0x0D) {
            // For example, 1Bh + 40h = 5Bh, giving "^[". A carriage return matches no branch and
            // leaves expected empty.
            expected = std::string("^") + static_cast<char>(byte + 0x40);
        }
        fake::reset();
        write_rendered_char(static_cast<uint8_t>(byte));
        EXPECT_EQ(fake::output(), expected) << byte;
    }
}

TEST(Writer, AsciizStopsAtTheFirstNul) {
    using namespace std::string_literals;
    fake::reset();
    write_asciz(place("Text\r\n\0more\0"s));
    EXPECT_EQ(fake::output(), "Text\r\n");
}

TEST(Writer, EmptyStringAndZeroCountWriteNothing) {
    fake::reset();
    // The explicit length keeps the leading NUL. write_asciz must run before the next place, which
    // overwrites the same address.
    const dos::FarAddress text = place(std::string("\0abc", 4));
    write_asciz(text);
    write_chars(place("abc"), 0);
    EXPECT_EQ(fake::output(), "");
    EXPECT_EQ(fake::count(fake::Call::display_char), 0u);
}

std::string printable_run(size_t length) {
    std::string text;
    for (size_t i = 0; i < length; ++i) {
        // Cycles through 20h to 7Eh, which all render as themselves, so output can be compared
        // with the text directly.
        text += static_cast<char>(0x20 + i % 0x5F);
    }
    return text;
}

TEST(Writer, StringOf65534BytesIsWrittenWhole) {
    fake::reset();
    const std::string text = printable_run(0xFFFE);
    // The text fills offsets 0 to FFFDh and the NUL sits at FFFEh; the 'x' at FFFFh would show up
    // if the scan ran past it.
    place(text + '\0', {0, 0x3000});
    fake::memory().write_byte(0x3000, 0xFFFF, 'x');
    write_asciz({0, 0x3000});
    EXPECT_EQ(fake::output(), text);
}

// Without a NUL in reach, the scan gives up after FFFFh bytes and writes exactly those.
TEST(Writer, StringWithoutNulIsCutAt65535Bytes) {
    fake::reset();
    const std::string text = printable_run(0x10000);
    place(text, {0, 0x3000});
    write_asciz({0, 0x3000});
    EXPECT_EQ(fake::output(), text.substr(0, 0xFFFF));
}

} // namespace
