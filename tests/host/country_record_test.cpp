/*
 * Checks the conversion of locale facts into a DOS country record by comparing whole records byte
 * for byte. The expected fields are laid out by hand at fixed offsets in a zeroed array, so bytes
 * that no field fills must be zero in the converted record too.
 */
#include "country_record.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>

namespace {

constexpr dos::FarAddress case_map = {0x13C4, 0x0116};

struct Expected {
    uint16_t date_format;
    std::string symbol, thousands, decimal, date_separator, time_separator;
    uint8_t currency_format, digits, time_format;
    std::string list_separator;
};

// The record's bytes, at the offsets DOS gives its fields.
using Bytes = std::array<uint8_t, sizeof(dos::CountryInfo)>;

Bytes bytes_of(const dos::CountryInfo& info) {
    Bytes bytes;
    std::memcpy(bytes.data(), &info, bytes.size());
    return bytes;
}

// Text is copied without a terminator; the zeroed array supplies it. The symbol has five bytes,
// 0x02 to 0x06, so four characters at most leave room for the closing zero.
Bytes record_of(const Expected& e) {
    Bytes record{};
    const auto text = [&](size_t offset, const std::string& value) {
        std::memcpy(record.data() + offset, value.data(), value.size());
    };
    // Low byte first: a date_format of 2 is stored as 02 00.
    record[0x00] = static_cast<uint8_t>(e.date_format);
    record[0x01] = static_cast<uint8_t>(e.date_format >> 8);
    text(0x02, e.symbol);
    text(0x07, e.thousands);
    text(0x09, e.decimal);
    text(0x0B, e.date_separator);
    text(0x0D, e.time_separator);
    record[0x0F] = e.currency_format;
    record[0x10] = e.digits;
    record[0x11] = e.time_format;
    // The two words of case_map in order, each low byte first: 0x13C4 gives C4 13 and 0x0116 gives
    // 16 01. Changing that constant means changing this text.
    text(0x12, "\xC4\x13\x16\x01");
    text(0x16, e.list_separator);
    return record;
}

TEST(CountryRecord, FromLocaleFacts) {
    struct Case {
        const char* locale;
        host::LocaleFacts facts;
        Expected expected;
    };
    // The last two numbers in the facts decide currency_format: 0, 1 expects 0x03, 1, 1 expects
    // 0x02 and 1, 0 expects 0x00. CHAR_MAX, which localeconv uses for an unspecified value,
    // expects zero. A comma as decimal goes with a semicolon as list separator, and a euro sign
    // gives way to the code without its trailing space.
    const Case cases[] = {
        {"C",
         {"", "", "", ".", CHAR_MAX, CHAR_MAX, CHAR_MAX, "%m/%d/%y", "%H:%M:%S"},
         {0, "", "", ".", "/", ":", 0x00, 0, 1, ","}},
        {"fr_FR: day first, comma decimals, euro, narrow no-break space",
         {"\xE2\x82\xAC", "EUR ", "\xE2\x80\xAF", ",", 2, 0, 1, "%d/%m/%Y", "%H:%M:%S"},
         {1, "EUR", " ", ",", "/", ":", 0x03, 2, 1, ";"}},
        {"de_DE: dotted date, composite time",
         {"\xE2\x82\xAC", "EUR ", ".", ",", 2, 0, 1, "%d.%m.%Y", "%T"},
         {1, "EUR", ".", ",", ".", ":", 0x03, 2, 1, ";"}},
        {"ja_JP: year first, kanji separators",
         {"\xEF\xBF\xA5", "JPY ", ",", ".", 0, 1, 0, "%Y\xE5\xB9\xB4%m\xE6\x9C\x88%d\xE6\x97\xA5",
          "%H\xE6\x99\x82%M\xE5\x88\x86%S\xE7\xA7\x92"},
         {2, "JPY", ",", ".", "/", ":", 0x00, 0, 1, ","}},
        {"en_US: 12-hour clock",
         {"$", "USD ", ",", ".", 2, 1, 0, "%m/%d/%Y", "%r"},
         {0, "$", ",", ".", "/", ":", 0x00, 2, 0, ","}},
        {"de_CH: apostrophe thousands",
         {"CHF", "CHF ", "\xE2\x80\x99", ".", 2, 1, 1, "%d.%m.%Y", "%T"},
         {1, "CHF", "'", ".", ".", ":", 0x02, 2, 1, ","}},
        {"cs_CZ: glibc flags in the date, no-break space",
         {"K\xC4\x8D", "CZK ", "\xC2\xA0", ",", 2, 0, 1, "%-d.%-m.%Y", "%H:%M:%S"},
         {1, "CZK", " ", ",", ".", ":", 0x03, 2, 1, ";"}},
        {"symbol too long and no code; 12-hour %I with a dot",
         {"LONGER", "", "", ".", 3, 1, 2, "%F", "%I.%M %p"},
         {2, "", "", ".", "-", ".", 0x00, 3, 0, ","}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(bytes_of(host::country_record(c.facts, case_map)), record_of(c.expected))
            << c.locale;
    }
}

} // namespace
