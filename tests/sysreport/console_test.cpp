#include "console.h"
#include "fake_dos.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using namespace sysreport;

std::string written_by(const std::function<void()>& write) {
    fake::reset();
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

TEST(ConsolePrimitives, EachCharacterIsOneDisplayCharCall) {
    fake::reset();
    put_hex_word(0xABCD);
    new_line();
    EXPECT_EQ(fake::count(fake::Call::display_char), 6u);
    EXPECT_EQ(fake::count(fake::Call::display_string), 0u);
    EXPECT_EQ(fake::output(), "ABCD\r\n");
}

TEST(ConsolePrimitives, AsciizLineStopsAtNulOrAtTheEndOfItsField) {
    const uint8_t with_nul[] = {'a', '$', 0, 'x'};
    const uint8_t without_nul[] = {'a', 'b'};
    EXPECT_EQ(written_by([&] { put_asciz_line(with_nul, sizeof with_nul); }), "a$\r\n");
    EXPECT_EQ(written_by([&] { put_asciz_line(without_nul, sizeof without_nul); }), "ab\r\n");
    EXPECT_EQ(written_by([&] { put_asciz_line(with_nul + 2, 2); }), "\r\n");
}

TEST(ConsolePrimitives, ScrollClearIsTwentyFiveLineEnds) {
    std::string expected;
    for (int i = 0; i < 25; ++i) {
        expected += "\r\n";
    }
    fake::reset();
    sysreport::find_standard_output();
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

TEST(LineForms, OnOffAnswerIsOneDisplayString) {
    fake::reset();
    put_on_off(0);
    EXPECT_EQ(fake::count(fake::Call::display_string), 1u);
    EXPECT_EQ(fake::count(fake::Call::display_char), 0u);
}

} // namespace
