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

constexpr uint8_t ibm = 0x00;
constexpr uint8_t microsoft = 0xFF;
// A DOS that fills the 34-byte record and gets no version warning.
constexpr dos::DosVersion ms_dos_5 = {5, 0, microsoft, 0, 0};

// Copies the characters alone, without a NUL, and checks no bounds: offset plus length must stay
// within the record. A text shorter than its field ends properly only because the bytes behind it
// are already zero.
void set_text(Record& record, size_t offset, const std::string& text) {
    std::memcpy(record.data() + offset, text.data(), text.size());
}

// A USA record as DOS fills it, case-mapping routine at 0116:13C4.
Record usa_record() {
    // The zero fill supplies the NUL behind each text and also the USA choices: date format word
    // 0, currency format 0 and the 12-hour clock at 11H.
    Record record{};
    set_text(record, 0x02, "$");
    set_text(record, 0x07, ",");
    set_text(record, 0x09, ".");
    set_text(record, 0x0B, "-");
    set_text(record, 0x0D, ":");
    record[0x10] = 2;
    // A far pointer in memory order, low byte first and offset before segment: C4 13 is 13C4H and
    // 16 01 is 0116H, which the report writes as 011613C4H.
    set_text(record, 0x12, "\xC4\x13\x16\x01");
    set_text(record, 0x16, ",");
    return record;
}

// The country lines, field by field; each member holds what follows its label.
struct Page {
    // The defaults have to agree with usa_record(), as the first case compares the two unchanged.
    // The date, time, position and spacing members carry their own CR LF, so that the refusal
    // message, which has one too, can replace a whole answer; text() adds the line end for the
    // others.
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
    sysreport::running_version = ms_dos_5;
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
    // The date format is a word at 00H, so a 1 in its high byte alone gives 0100H and must be
    // refused, not taken for USA. Time format is the byte at 11H, where only 0 and 1 have an
    // answer. A refused value replaces just its own answer; the remaining lines still follow.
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
             // Bit 0 of the currency format puts the symbol behind the amount and bit 1 puts a
             // space between them. The bits act independently, so 03H changes both lines, while
             // 04H sets neither bit and leaves the USA lines.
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
             // A zero in the first byte empties a field whatever follows it; the label and the
             // line end must still be written.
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
             // Each text fills its field to the last byte: ABCDE takes 02H to 06H and runs right
             // up to the thousands field at 07H. A reader that looked only for a NUL would run on
             // into the next field.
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
        // Both sides start afresh for each case, so no change carries over into the next one.
        Record record = usa_record();
        c.change(record);
        Page page;
        c.expect(page);
        EXPECT_EQ(country_lines(record), page.text()) << c.name;
    }
}

const std::string heading = "Country Dependent Information:\r\n\r\n";
const std::string warning = "Properly installed only for DOS Versions above 2.00\r\n\r\n";

TEST(CountrySection, HeadingAndVersionWarning) {
    struct Case {
        uint8_t major;
        uint8_t minor;
        uint8_t oem;
        bool warns;
    };
    for (const Case& c : {Case{0, 0, microsoft, true},
                          {1, 10, microsoft, true},
                          {1, 255, microsoft, true},
                          {2, 0, microsoft, true},
                          {2, 0, 0xFD, true},
                          {2, 1, microsoft, false},
                          {2, 11, microsoft, false},
                          {2, 11, 0x01, false},
                          // PC DOS 2.x installs none of the settings its record lacks.
                          {2, 0, ibm, true},
                          {2, 10, ibm, true},
                          {3, 0, ibm, false},
                          {3, 30, microsoft, false},
                          {6, 0, microsoft, false}}) {
        reset_for_sections();
        sysreport::running_version = {c.major, c.minor, c.oem, 0, 0};
        sysreport::report_country_heading();
        EXPECT_EQ(fake::output(), heading + (c.warns ? warning : ""))
            << int{c.major} << "." << int{c.minor} << " OEM " << int{c.oem};
    }
}

// PC DOS 2.x's own record: date format, then currency symbol, thousands and decimal separators of
// 2 bytes each, and 24 reserved bytes, here not zero, nor the 2 bytes of the buffer after it.
Record pc_dos_2_record() {
    Record record{};
    record.fill('X');
    record[0x00] = 1;
    record[0x01] = 0;
    set_text(record, 0x02, std::string("F\0.\0,\0", 6));
    return record;
}

// The 8 bytes MS-DOS 2.00 writes, the first of PC DOS 2.x's record; the fake writes no more.
constexpr size_t ms_dos_2_00_bytes = 8;
Record ms_dos_2_00_record() {
    Record record{};
    set_text(record, 0x02, std::string("$\0,\0.\0", 6));
    return record;
}

// The lines of a record of zeros.
Page zero_page() {
    Page page;
    page.symbol = page.thousands = page.decimal = "";
    page.date_separator = page.time_separator = page.list_separator = "";
    page.digits = "0";
    page.case_map = "00000000H";
    return page;
}

TEST(CountrySection, RecordLayoutByVersion) {
    Page pc_dos_2_page = zero_page();
    pc_dos_2_page.date_line = "       Set for EUROPE h:m:s d/m/y\r\n";
    pc_dos_2_page.symbol = "F";
    pc_dos_2_page.thousands = ".";
    pc_dos_2_page.decimal = ",";
    const std::string pc_dos_2 = heading + warning + pc_dos_2_page.text();
    Page ms_dos_2_00_page = zero_page();
    ms_dos_2_00_page.symbol = "$";
    ms_dos_2_00_page.thousands = ",";
    ms_dos_2_00_page.decimal = ".";
    // The 34-byte USA record read as PC DOS 2.x's: its currency symbol field holds both separators.
    Page usa_as_pc_dos_2_page = zero_page();
    usa_as_pc_dos_2_page.symbol = "$";
    const std::string usa = Page().text();
    struct Case {
        dos::DosVersion version;
        Record record;
        size_t bytes_written;
        std::string expected;
    };
    const Case cases[] = {
        {{2, 10, ibm, 0, 0}, pc_dos_2_record(), sizeof(Record), pc_dos_2},
        {{2, 0, ibm, 0, 0}, pc_dos_2_record(), sizeof(Record), pc_dos_2},
        {{2, 0, microsoft, 0, 0},
         ms_dos_2_00_record(),
         ms_dos_2_00_bytes,
         heading + warning + ms_dos_2_00_page.text()},
        // Any DOS that reports 2.00 is read so, whatever its OEM number.
        {{2, 0, 0xFD, 0, 0},
         usa_record(),
         sizeof(Record),
         heading + warning + usa_as_pc_dos_2_page.text()},
        // MS-DOS 2.01 and later fill the 34-byte record.
        {{2, 1, microsoft, 0, 0}, usa_record(), sizeof(Record), heading + usa},
        {{2, 11, microsoft, 0, 0}, usa_record(), sizeof(Record), heading + usa},
        {{3, 0, ibm, 0, 0}, usa_record(), sizeof(Record), heading + usa},
    };
    for (const Case& c : cases) {
        // A fill of 'X' first, which stays where this DOS writes nothing.
        Record earlier;
        earlier.fill('X');
        country_lines(earlier);

        fake::Scenario scenario;
        scenario.country_info = fake::country_answer(c.record);
        scenario.country_bytes_written = c.bytes_written;
        reset_for_sections(scenario);
        sysreport::running_version = c.version;
        sysreport::report_country_heading();
        ASSERT_EQ(sysreport::fetch_country_info(), 0);
        sysreport::report_country_info();
        EXPECT_EQ(fake::output(), c.expected) << int{c.version.major} << "." << int{c.version.minor}
                                              << " OEM " << int{c.version.oem_number};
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
    sysreport::running_version = ms_dos_5;
    EXPECT_EQ(sysreport::fetch_country_info(), 0);
    // The record as DOS filled it: bytes 19 to 22 are the case-mapping routine's address.
    sysreport::report_country_info();
    EXPECT_NE(fake::output().find("Location of case mapping routine: 16151413H\r\n"),
              std::string::npos)
        << fake::output();
}

} // namespace
