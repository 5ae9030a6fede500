// Page 4: the country-dependent settings DOS holds for the current country.
#include "console.h"
#include "sections.h"

namespace sysreport {
namespace {

constexpr Text country_heading = "Country Dependent Information:\r\n$";
constexpr Text version_warning = "Properly installed only for DOS Versions above 2.00\r\n$";

// A format code the report does not list is not an error: this text stands in its place.
constexpr Text refusal_text = "Ouch! Dos refused to tell me! Sob, sob, sob.\r\n$";

constexpr Text usa_line = "       Set for USA standard  h:m:s m/d/y\r\n$";
constexpr Text europe_line = "       Set for EUROPE h:m:s d/m/y\r\n$";
constexpr Text japan_line = "       Set for JAPAN  y/m/d h:m:s\r\n$";
constexpr TextRef date_format_lines[] = {usa_line, europe_line, japan_line};

constexpr Text twelve_hour_answer = "12 hour format\r\n$";
constexpr Text twenty_four_hour_answer = "24 hour format\r\n$";
constexpr TextRef time_format_answers[] = {twelve_hour_answer, twenty_four_hour_answer};

constexpr Text symbol_before_line = "       Currency symbol precedes amount\r\n$";
constexpr Text symbol_after_line = "       Currency symbol comes after amount\r\n$";
constexpr TextRef currency_position_lines[] = {symbol_before_line, symbol_after_line};

constexpr Text no_space_line = "       Currency symbol immediately precedes amount\r\n$";
constexpr Text space_line = "       Is a space between currency symbol and amount\r\n$";
constexpr TextRef currency_spacing_lines[] = {no_space_line, space_line};

constexpr Label currency_symbol_label = "       Currency symbol defined         : $";
constexpr Label thousands_label = "       Thousands separator             : $";
constexpr Label decimal_label = "       Decimal separator               : $";
constexpr Label date_separator_label = "       Date separator                  : $";
constexpr Label time_separator_label = "       Time separator                  : $";
constexpr Label decimal_places_label = "       Number of decimal places shown  : $";
constexpr Label time_format_label = "       Time format is                  : $";
constexpr Label list_separator_label = "       Data list separator symbol      : $";
constexpr Label case_map_label = "       Location of case mapping routine: $";

constexpr uint8_t symbol_after_bit = 0x01;
constexpr uint8_t space_bit = 0x02;

template <size_t Count> TextRef listed_or_refused(const TextRef (&texts)[Count], unsigned code) {
    return code < Count ? texts[code] : TextRef(refusal_text);
}

uint16_t word_at(const uint8_t* bytes) { return static_cast<uint16_t>(bytes[0] | bytes[1] << 8); }

// A field is written up to its NUL and never past its own width, whatever DOS left in it.
template <size_t Width> void put_text_field(const Label& label, const uint8_t (&field)[Width]) {
    put_text(label);
    put_asciz_line(field, Width);
}

bool is_version_2_00_or_lower() { return major < 2 || (major == 2 && minor == 0); }

} // namespace

CountryInfo country_info;

void report_country_heading() {
    put_text(country_heading);
    new_line();
    if (is_version_2_00_or_lower()) {
        put_text(version_warning);
        new_line();
    }
}

uint16_t fetch_country_info() {
    auto& buffer = reinterpret_cast<uint8_t(&)[dos::country_info_size]>(country_info);
    return dos::get_country_info(buffer) ? 0 : 1;
}

void report_country_info() {
    const CountryInfo& info = country_info;
    put_text(listed_or_refused(date_format_lines, word_at(info.date_format)));
    put_text_field(currency_symbol_label, info.currency_symbol);
    put_text_field(thousands_label, info.thousands_separator);
    put_text_field(decimal_label, info.decimal_separator);
    put_text_field(date_separator_label, info.date_separator);
    put_text_field(time_separator_label, info.time_separator);

    // A count of 10 or more keeps all its digits.
    put_text(decimal_places_label);
    put_dec_byte(info.currency_digits);
    new_line();

    put_text(time_format_label);
    put_text(listed_or_refused(time_format_answers, info.time_format));

    put_text_field(list_separator_label, info.data_list_separator);

    put_text(case_map_label);
    put_far_address({word_at(&info.case_map_routine[0]), word_at(&info.case_map_routine[2])});
    new_line();

    put_text(currency_position_lines[(info.currency_format & symbol_after_bit) != 0]);
    put_text(currency_spacing_lines[(info.currency_format & space_bit) != 0]);
}

} // namespace sysreport
