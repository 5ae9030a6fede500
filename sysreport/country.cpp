// Page 4: the country-dependent settings DOS holds for the current country.
#include "console.h"
#include "sections.h"

#include <stddef.h>

namespace sysreport {
namespace {

REPORT_TEXT(country_heading, "Country Dependent Information:\r\n$");
REPORT_TEXT(version_warning, "Properly installed only for DOS Versions above 2.00\r\n$");

// A format code the report does not list is not an error: this text stands in its place.
REPORT_TEXT(refusal_text, "Ouch! Dos refused to tell me! Sob, sob, sob.\r\n$");

REPORT_TEXT(usa_line, "Set for USA standard  h:m:s m/d/y\r\n$");
REPORT_TEXT(europe_line, "Set for EUROPE h:m:s d/m/y\r\n$");
REPORT_TEXT(japan_line, "Set for JAPAN  y/m/d h:m:s\r\n$");
PROGRAM_CONSTANT TextRef date_format_lines[] = {
    {usa_line.chars}, {europe_line.chars}, {japan_line.chars}};

REPORT_TEXT(twelve_hour_answer, "12 hour format\r\n$");
REPORT_TEXT(twenty_four_hour_answer, "24 hour format\r\n$");
PROGRAM_CONSTANT TextRef time_format_answers[] = {{twelve_hour_answer.chars},
                                                  {twenty_four_hour_answer.chars}};

REPORT_TEXT(symbol_before_line, "Currency symbol precedes amount\r\n$");
REPORT_TEXT(symbol_after_line, "Currency symbol comes after amount\r\n$");
PROGRAM_CONSTANT TextRef currency_position_lines[] = {{symbol_before_line.chars},
                                                      {symbol_after_line.chars}};

REPORT_TEXT(no_space_line, "Currency symbol immediately precedes amount\r\n$");
REPORT_TEXT(space_line, "Is a space between currency symbol and amount\r\n$");
PROGRAM_CONSTANT TextRef currency_spacing_lines[] = {{no_space_line.chars}, {space_line.chars}};

REPORT_SUB_ITEM_LABEL(currency_symbol_label, "Currency symbol defined$");
REPORT_SUB_ITEM_LABEL(thousands_label, "Thousands separator$");
REPORT_SUB_ITEM_LABEL(decimal_label, "Decimal separator$");
REPORT_SUB_ITEM_LABEL(date_separator_label, "Date separator$");
REPORT_SUB_ITEM_LABEL(time_separator_label, "Time separator$");
REPORT_SUB_ITEM_LABEL(decimal_places_label, "Number of decimal places shown$");
REPORT_SUB_ITEM_LABEL(time_format_label, "Time format is$");
REPORT_SUB_ITEM_LABEL(list_separator_label, "Data list separator symbol$");
REPORT_SUB_ITEM_LABEL(case_map_label, "Location of case mapping routine$");

PROGRAM_CONSTANT uint8_t symbol_after_bit = 0x01;
PROGRAM_CONSTANT uint8_t space_bit = 0x02;

// The text a format code names, or the refusal for a code the table does not hold.
void put_listed_or_refused(const TextRef* texts, unsigned count, unsigned code) {
    if (code < count) {
        put_text(texts[code]);
    } else {
        put_text(refusal_text);
    }
}

uint16_t word_at(const uint8_t* bytes) { return static_cast<uint16_t>(bytes[0] | bytes[1] << 8); }

dos::CountryInfo country_info;

// A text field of the record, where it lies and how wide it is.
struct TextField {
    TextRef sub_item_label;
    uint8_t offset;
    uint8_t width;
};

// The text fields that follow the date format, in the record's order.
PROGRAM_CONSTANT TextField separator_fields[] = {
    {{currency_symbol_label.chars},
     offsetof(dos::CountryInfo, currency_symbol),
     sizeof country_info.currency_symbol},
    {{thousands_label.chars},
     offsetof(dos::CountryInfo, thousands_separator),
     sizeof country_info.thousands_separator},
    {{decimal_label.chars},
     offsetof(dos::CountryInfo, decimal_separator),
     sizeof country_info.decimal_separator},
    {{date_separator_label.chars},
     offsetof(dos::CountryInfo, date_separator),
     sizeof country_info.date_separator},
    {{time_separator_label.chars},
     offsetof(dos::CountryInfo, time_separator),
     sizeof country_info.time_separator},
};

// A field is written up to its NUL and never past its own width, whatever DOS left in it.
void put_text_field(const char* sub_item_label, const uint8_t* field, size_t width) {
    put_sub_item_label_text(sub_item_label);
    put_asciz_line(field, width);
}

bool is_version_2_00_or_lower() {
    const dos::DosVersion& version = running_version;
    return version.major < 2 || (version.major == 2 && version.minor == 0);
}

} // namespace

void report_country_heading() {
    put_text(country_heading);
    new_line();
    if (is_version_2_00_or_lower()) {
        put_text(version_warning);
        new_line();
    }
}

uint16_t fetch_country_info() { return dos::get_country_info(country_info) ? 0 : 1; }

void report_country_info() {
    const dos::CountryInfo& info = country_info;
    const uint16_t date_format = word_at(info.date_format);
    if (date_format < COUNT_OF(date_format_lines)) {
        put_sub_item_line(date_format_lines[date_format]);
    } else {
        put_text(refusal_text);
    }
    const uint8_t* record = reinterpret_cast<const uint8_t*>(&info);
    for (unsigned i = 0; i < COUNT_OF(separator_fields); ++i) {
        const TextField& field = separator_fields[i];
        put_text_field(field.sub_item_label.chars, record + field.offset, field.width);
    }

    // A count of 10 or more keeps all its digits.
    put_label(decimal_places_label);
    put_dec_byte(info.currency_digits);
    new_line();

    put_label(time_format_label);
    put_listed_or_refused(time_format_answers, COUNT_OF(time_format_answers), info.time_format);

    put_text_field(list_separator_label.chars, info.data_list_separator,
                   sizeof info.data_list_separator);

    put_label(case_map_label);
    const dos::FarAddress case_map = {word_at(&info.case_map_routine[0]),
                                      word_at(&info.case_map_routine[2])};
    put_far_address(case_map);
    new_line();

    put_sub_item_line(currency_position_lines[(info.currency_format & symbol_after_bit) != 0]);
    put_sub_item_line(currency_spacing_lines[(info.currency_format & space_bit) != 0]);
}

} // namespace sysreport
