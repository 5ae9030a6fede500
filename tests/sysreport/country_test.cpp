#include "fake_dos.h"
#include "section_machine.h"
#include "sections.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <functional>
#include <string>

namespace {

using Record = std::array<uint8_t, sizeof(dos::CountryInfo)>;

void set_text(Record& record, size_t offset, const std::string& text) {
    std::memcpy(record.data() + offset, text.data(), text.size());
}

// A USA record as DOS fills it, case-mapping routine at 0116:13C4.
Record usa_record() {
    Record record{};
    set_text(record, 0x02, "$");
    set_text(record, 0x07, ",");
    set_text(record, 0x09, ".");
    set_text(record, 0x0B, "-");
    set_text(record, 0x0D, ":");
    record[0x10] = 2;
    set_text(record, 0x12, "\xC4\x13\x16\x01");
    set_text(record, 0x16, ",");
    return record;
}

// The country lines, field by field; each member holds what follows its label.
struct Page {
    std::string date_line = "       Set for USA standard  h:m:s m/d/y\r\n";
    std::string symbol = "$";
    std::string thousands = ",";
    std::string decimal = ".";
    std::string date_separator = "-";
    std::string time_separator = ":";
    std::string digits = "2";
    std::string time_answer = "12 hour format\r\n";
    std::string list_separator = ",";
    std::string case_map = "011613C4H";
    std::string position = "       Currency symbol precedes amount\r\n";
    std::string spacing = "       Currency symbol immediately precedes amount\r\n";

    std::string text() const {
        return date_line + "       Currency symbol defined         : " + symbol + "\r\n" +
               "       Thousands separator             : " + thousands + "\r\n" +
               "       Decimal separator               : " + decimal + "\r\n" +
               "       Date separator                  : " + date_separator + "\r\n" +
               "       Time separator                  : " + time_separator + "\r\n" +
               "       Number of decimal places shown  : " + digits + "\r\n" +
               "       Time format is                  : " + time_answer +
               "       Data list separator symbol      : " + list_separator + "\r\n" +
               "       Location of case mapping routine: " + case_map + "\r\n" + position + spacing;
    }
};

const std::string refusal = "Ouch! Dos refused to tell me! Sob, sob, sob.\r\n";
const std::string after = "       Currency symbol comes after amount\r\n";
const std::string space = "       Is a space between currency symbol and amount\r\n";

std::string country_lines(const Record& record) {
    fake::Scenario scenario;
    scenario.country_info = fake::country_answer(record);
    reset_for_sections(scenario);
    EXPECT_EQ(sysreport::fetch_country_info(), 0);
    sysreport::report_country_info();
    return fake::output();
}

TEST(CountrySection, Lines) {
    struct Case {
        const char* name;
        std::function<void(Record&)> change;
        std::function<void(Page&)> expect;
    };
    const Case cases[] = {
        {"USA record", [](Record&) {}, [](Page&) {}},
        {"Europe", [](Record& r) { r[0x00] = 1; },
         [](Page& p) { p.date_line = "       Set for EUROPE h:m:s d/m/y\r\n"; }},
        {"Japan", [](Record& r) { r[0x00] = 2; },
         [](Page& p) { p.date_line = "       Set for JAPAN  y/m/d h:m:s\r\n"; }},
        {"date format 3", [](Record& r) { r[0x00] = 3; }, [](Page& p) { p.date_line = refusal; }},
        {"date format 0100h: the whole word counts", [](Record& r) { r[0x01] = 1; },
         [](Page& p) { p.date_line = refusal; }},
        {"24-hour clock", [](Record& r) { r[0x11] = 1; },
         [](Page& p) { p.time_answer = "24 hour format\r\n"; }},
        {"time format 2", [](Record& r) { r[0x11] = 2; }, [](Page& p) { p.time_answer = refusal; }},
        {"time format 80h", [](Record& r) { r[0x11] = 0x80; },
         [](Page& p) { p.time_answer = refusal; }},
        {"currency format 01h", [](Record& r) { r[0x0F] = 0x01; },
         [](Page& p) { p.position = after; }},
        {"currency format 02h", [](Record& r) { r[0x0F] = 0x02; },
         [](Page& p) { p.spacing = space; }},
        {"currency format 03h", [](Record& r) { r[0x0F] = 0x03; },
         [](Page& p) {
             p.position = after;
             p.spacing = space;
         }},
        {"currency format 04h: only bits 0 and 1", [](Record& r) { r[0x0F] = 0x04; }, [](Page&) {}},
        {"no decimal places", [](Record& r) { r[0x10] = 0; }, [](Page& p) { p.digits = "0"; }},
        {"ten decimal places in decimal", [](Record& r) { r[0x10] = 10; },
         [](Page& p) { p.digits = "10"; }},
        {"255 decimal places", [](Record& r) { r[0x10] = 255; }, [](Page& p) { p.digits = "255"; }},
        {"empty text fields",
         [](Record& r) {
             for (size_t offset : {0x02u, 0x07u, 0x09u, 0x0Bu, 0x0Du, 0x16u}) {
                 r[offset] = 0;
             }
         },
         [](Page& p) {
             p.symbol = p.thousands = p.decimal = p.date_separator = p.time_separator =
                 p.list_separator = "";
         }},
        {"four-character symbol with a dollar", [](Record& r) { set_text(r, 0x02, "US$$"); },
         [](Page& p) { p.symbol = "US$$"; }},
        {"fields without a NUL stop at their width",
         [](Record& r) {
             set_text(r, 0x02, "ABCDE");
             set_text(r, 0x07, "..");
             set_text(r, 0x16, ";;");
         },
         [](Page& p) {
             p.symbol = "ABCDE";
             p.thousands = "..";
             p.list_separator = ";;";
         }},
        {"case map segment first", [](Record& r) { set_text(r, 0x12, "\x34\x12\xCD\xAB"); },
         [](Page& p) { p.case_map = "ABCD1234H"; }},
    };
    for (const Case& c : cases) {
        Record record = usa_record();
        c.change(record);
        Page page;
        c.expect(page);
        EXPECT_EQ(country_lines(record), page.text()) << c.name;
    }
}

TEST(CountrySection, HeadingAndVersionWarning) {
    const std::string heading = "Country Dependent Information:\r\n\r\n";
    const std::string warning = "Properly installed only for DOS Versions above 2.00\r\n\r\n";
    struct Case {
        uint8_t major;
        uint8_t minor;
        bool warns;
    };
    for (const Case& c : {Case{0, 0, true},
                          {1, 10, true},
                          {1, 255, true},
                          {2, 0, true},
                          {2, 1, false},
                          {2, 11, false},
                          {3, 0, false},
                          {3, 30, false},
                          {6, 0, false}}) {
        reset_for_sections();
        sysreport::running_version.major = c.major;
        sysreport::running_version.minor = c.minor;
        sysreport::report_country_heading();
        EXPECT_EQ(fake::output(), heading + (c.warns ? warning : ""))
            << int{c.major} << "." << int{c.minor};
    }
}

TEST(CountrySection, FetchReportsRefusalAndFillsTheRecordOtherwise) {
    fake::Scenario scenario;
    scenario.country_info.reset();
    reset_for_sections(scenario);
    EXPECT_EQ(sysreport::fetch_country_info(), 1);
    EXPECT_EQ(fake::count(fake::Call::get_country_info), 1u);
    EXPECT_EQ(fake::output(), "");

    Record record{};
    for (size_t i = 0; i < record.size(); ++i) {
        record[i] = static_cast<uint8_t>(i + 1);
    }
    scenario.country_info = fake::country_answer(record);
    reset_for_sections(scenario);
    EXPECT_EQ(sysreport::fetch_country_info(), 0);
    // The record as DOS filled it: bytes 19 to 22 are the case-mapping routine's address.
    sysreport::report_country_info();
    EXPECT_NE(fake::output().find("Location of case mapping routine: 16151413H\r\n"),
              std::string::npos)
        << fake::output();
}

} // namespace
