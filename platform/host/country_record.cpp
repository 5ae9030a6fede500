/*
 * Turns the facts of a locale into the fixed fields of a DOS country record. The date and time
 * formats are first split into tokens, so that field order, separators and the 12-hour clock are
 * found by searching tokens rather than raw format text. The locale's own texts are cut or
 * replaced until they fit, and small helpers then write them into a record that starts out zeroed.
 * Nothing is kept between calls, but the intermediate texts point into the caller's strings, which
 * must stay valid until the record is returned.
 */
#include "country_record.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <iterator>

namespace host {
namespace {

// One element of a strftime format: a conversion letter, or a literal byte (conversion 0).
struct Token {
    char conversion;
    char byte;
};

// A locale's date or time format is a few fields long; anything past this many elements, which
// no locale comes near, is left out.
struct Tokens {
    Token items[256];
    size_t size = 0;

    // Elements past the array's end are dropped silently, so size never exceeds the array and the
    // searches need no further check.
    void add(Token token) {
        if (size < sizeof items / sizeof items[0]) {
            items[size++] = token;
        }
    }
};

const char* text_of(const char* text) { return text ? text : ""; }

struct Composite {
    char conversion;
    const char* expansion;
};
// No expansion contains another composite letter, so the recursion in tokenize ends after one
// level; a new entry must keep to that.
constexpr Composite composites[] = {
    {'D', "%m/%d/%y"}, {'F', "%Y-%m-%d"}, {'T', "%H:%M:%S"}, {'R', "%H:%M"}, {'r', "%I:%M:%S %p"},
};

// glibc's flags and field width, and the E and O modifiers, come between '%' and the letter.
bool is_conversion_prefix(char c) {
    // strchr also matches the terminating NUL, so this answers true for '\0' and callers must test
    // for the end of the text first.
    return std::strchr("_-0^#EO", c) != nullptr || (c >= '0' && c <= '9');
}

void tokenize(const char* format, Tokens& tokens) {
    for (const char* p = format; *p != '\0'; ++p) {
        if (*p != '%') {
            tokens.add({0, *p});
            continue;
        }
        ++p;
        while (*p != '\0' && is_conversion_prefix(*p)) {
            ++p;
        }
        // A format that ends inside a conversion stops here; going on would let the loop's ++p
        // step past the NUL.
        if (*p == '\0') {
            break;
        }
        if (*p == '%') {
            // "%%" stands for a literal percent sign, so it can serve as a separator like other
            // literal text.
            tokens.add({0, '%'});
            continue;
        }
        const auto* composite =
            std::find_if(std::begin(composites), std::end(composites),
                         [&](const Composite& c) { return c.conversion == *p; });
        if (composite != std::end(composites)) {
            tokenize(composite->expansion, tokens);
        } else {
            // Letters that no list below names are kept as conversions too, so they are never
            // taken for separator text.
            tokens.add({*p, 0});
        }
    }
}

Tokens tokens_of(const char* format) {
    Tokens tokens;
    tokenize(text_of(format), tokens);
    return tokens;
}

constexpr const char* day_conversions = "de";
constexpr const char* month_conversions = "mbBh";
constexpr const char* year_conversions = "yYCGg";
constexpr const char* date_conversions = "dembBhyYCGg";
constexpr const char* time_conversions = "HIklMS";
constexpr const char* twelve_hour_conversions = "IlpP";

// Literal tokens carry conversion 0, which strchr would find at the end of the list, so they are
// ruled out first.
bool is_one_of(char conversion, const char* letters) {
    return conversion != 0 && std::strchr(letters, conversion) != nullptr;
}

// A kind that does not occur gives tokens.size, which is greater than any real index and so sorts
// last in date_order.
size_t first_of(const Tokens& tokens, const char* letters) {
    for (size_t i = 0; i < tokens.size; ++i) {
        if (is_one_of(tokens.items[i].conversion, letters)) {
            return i;
        }
    }
    return tokens.size;
}

constexpr uint16_t usa = 0, europe = 1, japan = 2;

// Compares the positions of the first day, month and year. "%d.%m.%Y" gives 0, 2 and 4, so day
// before month means Europe; "%Y-%m-%d" puts the year at 0, ahead of both, which means Japan. The
// year test comes first because such a format would otherwise pass for USA.
uint16_t date_order(const Tokens& tokens) {
    const size_t day = first_of(tokens, day_conversions);
    const size_t month = first_of(tokens, month_conversions);
    const size_t year = first_of(tokens, year_conversions);
    if (year < day && year < month) {
        return japan;
    }
    if (day < month) {
        return europe;
    }
    return usa;
}

// Bytes of a UTF-8 sequence fail this whether char is signed (negative) or unsigned (above 0x7E).
bool is_printable_ascii(char c) { return c >= 0x20 && c <= 0x7E; }

// The literal text between the first two fields of a kind: its first ASCII character other than
// a space, else a space if it holds one.
char separator_between(const Tokens& tokens, const char* fields, char stand_in) {
    bool space = false;
    size_t i = first_of(tokens, fields);
    for (++i; i < tokens.size && !is_one_of(tokens.items[i].conversion, fields); ++i) {
        const Token& token = tokens.items[i];
        if (token.conversion != 0) {
            continue;
        }
        if (is_printable_ascii(token.byte) && token.byte != ' ') {
            return token.byte;
        }
        space = space || token.byte == ' ';
    }
    return space ? ' ' : stand_in;
}

// A text field's contents: a leading part of a C library text or of a constant.
struct FieldText {
    const char* data;
    size_t size;
};

FieldText whole(const char* text) { return {text, std::strlen(text)}; }

bool fits(FieldText text, size_t width) {
    return text.size < width && std::all_of(text.data, text.data + text.size, is_printable_ascii);
}

// "$" is used as it is. The euro sign is three non-ASCII bytes, so the international code "EUR "
// is tried, cut at its space to "EUR".
FieldText currency_symbol(const LocaleFacts& facts) {
    constexpr size_t width = 5;
    const FieldText symbol = whole(text_of(facts.currency_symbol));
    if (fits(symbol, width)) {
        return symbol;
    }
    const FieldText code = whole(text_of(facts.international_currency));
    const char* end = std::find_if(code.data, code.data + code.size,
                                   [](char c) { return !is_printable_ascii(c) || c == ' '; });
    const FieldText letters = {code.data, static_cast<size_t>(end - code.data)};
    return fits(letters, width) ? letters : FieldText{"", 0};
}

constexpr const char* right_single_quotation_mark = "\xE2\x80\x99";

FieldText thousands_separator(const char* separator) {
    const FieldText given = whole(text_of(separator));
    if (fits(given, 2)) {
        return given;
    }
    return whole(std::strcmp(given.data, right_single_quotation_mark) == 0 ? "'" : " ");
}

FieldText decimal_separator(const char* separator) {
    const FieldText given = whole(text_of(separator));
    return fits(given, 2) ? given : whole(".");
}

// The text goes in ahead of the field's NUL; the stand-ins above all fit.
void put_text(uint8_t* field, FieldText text) {
    std::copy(text.data, text.data + text.size, field);
}

void put_char(uint8_t* field, char c) { field[0] = static_cast<uint8_t>(c); }

// Words are stored low byte first whatever the host's byte order: 0x0116 becomes 0x16, 0x01.
void put_word(uint8_t* field, uint16_t value) {
    field[0] = static_cast<uint8_t>(value);
    field[1] = static_cast<uint8_t>(value >> 8);
}

bool is_given(int fact) { return fact != CHAR_MAX; }

uint8_t currency_format(const LocaleFacts& facts) {
    constexpr uint8_t symbol_after = 0x01, space_between = 0x02;
    uint8_t format = 0;
    if (is_given(facts.symbol_precedes) && facts.symbol_precedes == 0) {
        format |= symbol_after;
    }
    // The C library also uses 2, for a space that belongs to the sign rather than between symbol
    // and amount, so 1 alone sets the bit.
    if (is_given(facts.separated_by_space) && facts.separated_by_space == 1) {
        format |= space_between;
    }
    return format;
}

uint8_t currency_digits(int digits) {
    return is_given(digits) && digits >= 0 && digits <= 0xFF ? static_cast<uint8_t>(digits) : 0;
}

} // namespace

dos::CountryInfo country_record(const LocaleFacts& facts, dos::FarAddress case_map_routine) {
    const Tokens date = tokens_of(facts.date_format);
    const Tokens time = tokens_of(facts.time_format);
    const bool twelve_hours =
        std::any_of(time.items, time.items + time.size, [](const Token& token) {
            return is_one_of(token.conversion, twelve_hour_conversions);
        });
    const FieldText decimal = decimal_separator(facts.decimal_separator);
    // Judged by the text that goes into the record, not the locale's raw one, so the list
    // separator cannot clash with the decimal separator shown to programs.
    const bool decimal_comma = decimal.size == 1 && decimal.data[0] == ',';

    // put_text writes no terminator; the NUL after each text comes from this zeroing.
    dos::CountryInfo record{};
    put_word(record.date_format, date_order(date));
    put_text(record.currency_symbol, currency_symbol(facts));
    put_text(record.thousands_separator, thousands_separator(facts.thousands_separator));
    put_text(record.decimal_separator, decimal);
    put_char(record.date_separator, separator_between(date, date_conversions, '/'));
    put_char(record.time_separator, separator_between(time, time_conversions, ':'));
    record.currency_format = currency_format(facts);
    record.currency_digits = currency_digits(facts.currency_digits);
    record.time_format = twelve_hours ? 0 : 1;
    put_word(record.case_map_routine, case_map_routine.offset);
    // A far pointer in memory has its offset first and its segment two bytes later.
    put_word(record.case_map_routine + 2, case_map_routine.segment);
    put_char(record.data_list_separator, decimal_comma ? ';' : ',');
    return record;
}

} // namespace host
