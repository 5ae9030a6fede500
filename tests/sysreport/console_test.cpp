#include "console.h"
#include "fake_dos.h"
#include "section_machine.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using namespace sysreport;

std::string written_by(const std::function<void()>& write) {
    reset_for_sections();
    write();
    return fake::output();
}

struct NumberCase {
    unsigned value;
    const char* expected;
};

TEST(ConsolePrimitives, HexWordIsAlwaysFourUppercaseDigits) {
    for (const NumberCase& c : {NumberCase{0, "0000"},
                                {0x00A5, "00A5"},
                                {0xFFFF, "FFFF"},
                                {0x1234, "1234"},
                                {0xBEEF, "BEEF"},
                                {0x000F, "000F"}}) {
        EXPECT_EQ(written_by([&] { put_hex_word(static_cast<uint16_t>(c.value)); }), c.expected)
            << c.value;
    }
}

TEST(ConsolePrimitives, DecimalByteHasNoLeadingZeros) {
    for (const NumberCase& c :
         {NumberCase{0, "0"}, {7, "7"}, {10, "10"}, {100, "100"}, {205, "205"}, {255, "255"}}) {
        EXPECT_EQ(written_by([&] { put_dec_byte(static_cast<uint8_t>(c.value)); }), c.expected)
            << c.value;
    }
}

TEST(ConsolePrimitives, DecimalWordHasNoLeadingZeros) {
    for (const NumberCase& c :
         {NumberCase{0, "0"}, {1980, "1980"}, {2026, "2026"}, {10000, "10000"}, {65535, "65535"}}) {
        EXPECT_EQ(written_by([&] { put_dec_word(static_cast<uint16_t>(c.value)); }), c.expected)
            << c.value;
    }
}

// The report's bytes go to standard output in blocks of 128, each by one write, and what is left
// by the flush; a flush with nothing collected writes nothing, as a write of no bytes would cut a
// file short.
TEST(ConsolePrimitives, OutputGoesOutInBlocksOfOneWriteEach) {
    reset_for_sections();
    fake::reset(); // the writes as the report makes them, none between
    for (int i = 0; i < 300; ++i) {
        put_char(static_cast<uint8_t>('0' + i % 10));
    }
    EXPECT_EQ(fake::count(fake::Call::write_handle), 2u);
    flush_output();
    flush_output();
    std::vector<size_t> sizes;
    std::string text;
    for (const fake::Event& event : fake::events()) {
        ASSERT_EQ(event.call, fake::Call::write_handle);
        EXPECT_EQ(event.first, dos::standard_output);
        sizes.push_back(event.second);
        text += event.text;
    }
    EXPECT_EQ(sizes, (std::vector<size_t>{128, 128, 44}));
    EXPECT_EQ(text.size(), 300u);
    EXPECT_EQ(text.substr(290), "0123456789");
}

TEST(ConsolePrimitives, AsciizLineStopsAtNulOrAtTheEndOfItsField) {
    // The '$' is there because DOS string output ends at that character; here it must come out as
    // ordinary text.
    const uint8_t with_nul[] = {'a', '$', 0, 'x'};
    const uint8_t without_nul[] = {'a', 'b'};
    EXPECT_EQ(written_by([&] { put_asciz_line(with_nul, sizeof with_nul); }), "a$\r\n");
    EXPECT_EQ(written_by([&] { put_asciz_line(without_nul, sizeof without_nul); }), "ab\r\n");
    // Starts on the NUL itself: the empty text still gets its line end, and the 'x' behind the NUL
    // is not written.
    EXPECT_EQ(written_by([&] { put_asciz_line(with_nul + 2, 2); }), "\r\n");
}

TEST(ConsolePrimitives, ScrollClearIsTwentyFiveLineEnds) {
    std::string expected;
    for (int i = 0; i < 25; ++i) {
        expected += "\r\n";
    }
    EXPECT_EQ(written_by(scroll_clear), expected);
}

TEST(LineForms, ValueForms) {
    struct FormCase {
        std::function<void()> write;
        const char* expected;
    };
    const FormCase cases[] = {
        {[] { put_hex_word_h(0x00A5); }, "00A5H"},
        {[] { put_hex_long_h(0x0012, 0xABCD); }, "0012ABCDH"},
        {[] {
             // The first member is the low word and the second the high word, which is written
             // first: {1234H, F000H} gives F0001234H.
             put_far_address({0x1234, 0xF000});
         },
         "F0001234H"},
        {[] {
             put_far_address({0, 0});
         },
         "00000000H"},
        {[] { put_on_off(0); }, "OFF\r\n"},
        {[] { put_on_off(1); }, "ON\r\n"},
        {[] { put_on_off(0x80); }, "ON\r\n"},
    };
    for (const FormCase& c : cases) {
        EXPECT_EQ(written_by(c.write), c.expected);
    }
}

} // namespace
