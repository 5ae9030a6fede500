// Page 4: the country-dependent settings DOS holds for the current country.
#include "console.h"
#include "sections.h"

namespace sysreport {
namespace {

PROGRAM_CONSTANT char country_heading[] = "Country Dependent Information:\r\n";
PROGRAM_CONSTANT char version_warning[] = "Properly installed only for DOS Versions above 2.00\r\n";

// A format code the report does not list is not an error: this text stands in its place.
PROGRAM_CONSTANT char refusal_text[] = "Ouch! Dos refused to tell me! Sob, sob, sob.\r\n";

const char* const date_format_lines[] = {
    "Set for USA standard  h:m:s m/d/y\r\n",
    "Set for EUROPE h:m:s d/m/y\r\n",
    "Set for JAPAN  y/m/d h:m:s\r\n",
};
const char* const time_format_answers[] = {"12 hour format\r\n", "24 hour format\r\n"};
const char* const currency_position_lines[] = {
    "Currency symbol precedes amount\r\n",
    "Currency symbol comes after amount\r\n",
};
const char* const currency_spacing_lines[] = {
    "Currency symbol immediately precedes amount\r\n",
    "Is a space between currency symbol and amount\r\n",
};

PROGRAM_CONSTANT char currency_symbol_label[] = "Currency symbol defined";
PROGRAM_CONSTANT char thousands_label[] = "Thousands separator";
PROGRAM_CONSTANT char decimal_label[] = "Decimal separator";
PROGRAM_CONSTANT char date_separator_label[] = "Date separator";
PROGRAM_CONSTANT char time_separator_label[] = "Time separator";
PROGRAM_CONSTANT char decimal_places_label[] = "Number of decimal places shown";
PROGRAM_CONSTANT char time_format_label[] = "Time format is";
PROGRAM_CONSTANT char list_separator_label[] = "Data list separator symbol";
PROGRAM_CONSTANT char case_map_label[] = "Location of case mapping routine";

PROGRAM_CONSTANT uint8_t symbol_after_bit = 0x01;
PROGRAM_CONSTANT uint8_t space_bit = 0x02;

// The text a format code names, or the refusal for a code the table does not hold.
void put_listed_or_refused(const char* const* texts, unsigned count, unsigned code) {
    if (code < count) {
        put_text(texts[code]);
    } else {
        put_text(refusal_text);
    }
}

// Takes the low byte first whatever the processor's byte order: 0x34, 0x12 gives 0x1234.
uint16_t word_at(const uint8_t* bytes) { return static_cast<uint16_t>(bytes[0] | bytes[1] << 8); }

// A field is written up to its NUL and never past its own width, whatever DOS left in it.
void put_text_field(SubItemLabel label, const uint8_t* field, size_t width) {
    put_sub_item_label(label);
    put_asciz_line(field, width);
}

// What DOS fills: the 34-byte record, or PC DOS 2.x's shorter one.
union FilledRecord {
    dos::CountryInfo info;
    dos::PcDos2CountryInfo pc_dos_2;
};
FilledRecord filled_record;
// PC DOS 2.x's fields, where the 34-byte record keeps them. Nothing writes the settings that
// record lacks, so they stay 0, as the .bss starts, and show as a record of zeros would.
dos::CountryInfo pc_dos_2_info;

// A text field of the record the report shows, and how wide it is.
struct TextField {
    SubItemLabel label;
    const uint8_t* field;
    uint8_t width;
};

// The text fields that follow the date format, in the record's order.
PROGRAM_CONSTANT TextField separator_fields[] = {
    {currency_symbol_label, filled_record.info.currency_symbol,
     sizeof filled_record.info.currency_symbol},
    {thousands_label, filled_record.info.thousands_separator,
     sizeof filled_record.info.thousands_separator},
    {decimal_label, filled_record.info.decimal_separator,
     sizeof filled_record.info.decimal_separator},
    {date_separator_label, filled_record.info.date_separator,
     sizeof filled_record.info.date_separator},
    {time_separator_label, filled_record.info.time_separator,
     sizeof filled_record.info.time_separator},
};

PROGRAM_CONSTANT uint8_t ibm_oem_number = 0x00;

// The one place the record's layout is chosen. PC DOS 2.0 and 2.1 (major 2, IBM's OEM number) fill
// a shorter record of their own and install none of the settings it lacks. MS-DOS 2.00 writes
// only that record's first 8 bytes, where the interrupt lists say it fills 34: every DOS that
// reports 2.00 is read as PC DOS 2.x. MS-DOS 2.01 and later fill the 34-byte record. Inline,
// because its two tests take less code in place than a call does.
inline bool fills_pc_dos_2_record() {
    const dos::DosVersion& version = running_version;
    return version.major == 2 && (version.minor == 0 || version.oem_number == ibm_oem_number);
}

bool warns_of_version() { return running_version.major < 2 || fills_pc_dos_2_record(); }

// PC DOS 2.x's record rewritten in place as the 34-byte one.
void mend_pc_dos_2_record() {
    const dos::PcDos2CountryInfo& filled = filled_record.pc_dos_2;
    dos::CountryInfo& mended = pc_dos_2_info;
    for (unsigned i = 0; i < sizeof filled.date_format; ++i) {
        mended.date_format[i] = filled.date_format[i];
        mended.currency_symbol[i] = filled.currency_symbol[i];
        mended.thousands_separator[i] = filled.thousands_separator[i];
        mended.decimal_separator[i] = filled.decimal_separator[i];
    }
    filled_record.info = mended;
}

} // namespace

void report_country_heading() {
    put_text(country_heading);
    new_line();
    if (warns_of_version()) {
        put_text(version_warning);
        new_line();
    }
}

// A filled record is mended at once, so that report_country_info reads the 34-byte layout alone.
uint16_t fetch_country_info() {
    if (!dos::get_country_info(filled_record.info)) {
        return 1;
    }
    if (fills_pc_dos_2_record()) {
        mend_pc_dos_2_record();
    }
    return 0;
}

void report_country_info() {
    const dos::CountryInfo& info = filled_record.info;
    const uint16_t date_format = word_at(info.date_format);
    if (date_format < COUNT_OF(date_format_lines)) {
        put_sub_item_line(date_format_lines[date_format]);
    } else {
        put_text(refusal_text);
    }
    for (unsigned i = 0; i < COUNT_OF(separator_fields); ++i) {
        const TextField& text = separator_fields[i];
        put_text_field(text.label, text.field, text.width);
    }

    // A count of 10 or more keeps all its digits.
    put_sub_item_label(decimal_places_label);
    put_dec_byte(info.currency_digits);
    new_line();

    put_sub_item_label(time_format_label);
    put_listed_or_refused(time_format_answers, COUNT_OF(time_format_answers), info.time_format);

    put_text_field(list_separator_label, info.data_list_separator, sizeof info.data_list_separator);

    put_sub_item_label(case_map_label);
    const dos::FarAddress case_map = {word_at(&info.case_map_routine[0]),
                                      word_at(&info.case_map_routine[2])};
    put_far_address(case_map);
    new_line();

    put_sub_item_line(currency_position_lines[(info.currency_format & symbol_after_bit) != 0]);
    put_sub_item_line(currency_spacing_lines[(info.currency_format & space_bit) != 0]);
}

} // namespace sysreport
