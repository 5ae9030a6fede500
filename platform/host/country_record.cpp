#include "country_record.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace host {
namespace {

// One element of a strftime format: a conversion letter, or a literal byte (conversion 0).
struct Token {
    char conversion;
    char byte;
};

struct Composite {
    char conversion;
    const char* expansion;
};
constexpr Composite composites[] = {
    {'D', "%m/%d/%y"}, {'F', "%Y-%m-%d"}, {'T', "%H:%M:%S"}, {'R', "%H:%M"}, {'r', "%I:%M:%S %p"},
};

// glibc's flags and field width, and the E and O modifiers, come between '%' and the letter.
bool is_conversion_prefix(char c) {
    return std::strchr("_-0^#EO", c) != nullptr || (c >= '0' && c <= '9');
}

void tokenize(const char* format, std::vector<Token>& tokens) {
    for (const char* p = format; *p != '\0'; ++p) {
        if (*p != '%') {
            tokens.push_back({0, *p});
            continue;
        }
        ++p;
        while (*p != '\0' && is_conversion_prefix(*p)) {
            ++p;
        }
        if (*p == '\0') {
            break;
        }
        if (*p == '%') {
            tokens.push_back({0, '%'});
            continue;
        }
        const auto* composite =
            std::find_if(std::begin(composites), std::end(composites),
                         [&](const Composite& c) { return c.conversion == *p; });
        if (composite != std::end(composites)) {
            tokenize(composite->expansion, tokens);
        } else {
            tokens.push_back({*p, 0});
        }
    }
}

std::vector<Token> tokens_of(const std::string& format) {
    std::vector<Token> tokens;
    tokenize(format.c_str(), tokens);
    return tokens;
}

constexpr const char* day_conversions = "de";
constexpr const char* month_conversions = "mbBh";
constexpr const char* year_conversions = "yYCGg";
constexpr const char* date_conversions = "dembBhyYCGg";
constexpr const char* time_conversions = "HIklMS";
constexpr const char* twelve_hour_conversions = "IlpP";

bool is_one_of(char conversion, const char* letters) {
    return conversion != 0 && std::strchr(letters, conversion) != nullptr;
}

size_t first_of(const std::vector<Token>& tokens, const char* letters) {
    for (size_t i = 0; i < tokens.size(); ++i) {
        if (is_one_of(tokens[i].conversion, letters)) {
            return i;
        }
    }
    return tokens.size();
}

constexpr uint16_t usa = 0, europe = 1, japan = 2;

uint16_t date_order(const std::vector<Token>& tokens) {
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

bool is_printable_ascii(char c) { return c >= 0x20 && c <= 0x7E; }

// The literal text between the first two fields of a kind: its first ASCII character other than
// a space, else a space if it holds one.
std::string separator_between(const std::vector<Token>& tokens, const char* fields,
                              const char* stand_in) {
    std::string literal;
    size_t i = first_of(tokens, fields);
    for (++i; i < tokens.size() && !is_one_of(tokens[i].conversion, fields); ++i) {
        if (tokens[i].conversion == 0) {
            literal += tokens[i].byte;
        }
    }
    for (char c : literal) {
        if (is_printable_ascii(c) && c != ' ') {
            return std::string(1, c);
        }
    }
    return literal.find(' ') != std::string::npos ? " " : stand_in;
}

bool fits(const std::string& text, size_t width) {
    return text.size() < width && std::all_of(text.begin(), text.end(), is_printable_ascii);
}

std::string currency_symbol(const LocaleFacts& facts) {
    constexpr size_t width = 5;
    if (fits(facts.currency_symbol, width)) {
        return facts.currency_symbol;
    }
    std::string code = facts.international_currency;
    code.erase(std::find_if(code.begin(), code.end(),
                            [](char c) { return !is_printable_ascii(c) || c == ' '; }),
               code.end());
    return fits(code, width) ? code : "";
}

constexpr const char* right_single_quotation_mark = "\xE2\x80\x99";

std::string thousands_separator(const std::string& separator) {
    if (fits(separator, 2)) {
        return separator;
    }
    return separator == right_single_quotation_mark ? "'" : " ";
}

std::string decimal_separator(const std::string& separator) {
    return fits(separator, 2) ? separator : ".";
}

void put_text(CountryRecord& record, size_t offset, const std::string& text) {
    std::copy(text.begin(), text.end(), record.begin() + static_cast<std::ptrdiff_t>(offset));
}

void put_word(CountryRecord& record, size_t offset, uint16_t value) {
    record[offset] = static_cast<uint8_t>(value);
    record[offset + 1] = static_cast<uint8_t>(value >> 8);
}

bool is_given(int fact) { return fact != CHAR_MAX; }

uint8_t currency_format(const LocaleFacts& facts) {
    constexpr uint8_t symbol_after = 0x01, space_between = 0x02;
    uint8_t format = 0;
    if (is_given(facts.symbol_precedes) && facts.symbol_precedes == 0) {
        format |= symbol_after;
    }
    if (is_given(facts.separated_by_space) && facts.separated_by_space == 1) {
        format |= space_between;
    }
    return format;
}

uint8_t currency_digits(int digits) {
    return is_given(digits) && digits >= 0 && digits <= 0xFF ? static_cast<uint8_t>(digits) : 0;
}

} // namespace

CountryRecord country_record(const LocaleFacts& facts, dos::FarAddress case_map_routine) {
    namespace field = country_field;
    const std::vector<Token> date = tokens_of(facts.date_format);
    const std::vector<Token> time = tokens_of(facts.time_format);
    const bool twelve_hours = std::any_of(time.begin(), time.end(), [](const Token& token) {
        return is_one_of(token.conversion, twelve_hour_conversions);
    });
    const std::string decimal = decimal_separator(facts.decimal_separator);

    CountryRecord record{};
    put_word(record, field::date_format, date_order(date));
    put_text(record, field::currency_symbol, currency_symbol(facts));
    put_text(record, field::thousands_separator, thousands_separator(facts.thousands_separator));
    put_text(record, field::decimal_separator, decimal);
    put_text(record, field::date_separator, separator_between(date, date_conversions, "/"));
    put_text(record, field::time_separator, separator_between(time, time_conversions, ":"));
    record[field::currency_format] = currency_format(facts);
    record[field::currency_digits] = currency_digits(facts.currency_digits);
    record[field::time_format] = twelve_hours ? 0 : 1;
    put_word(record, field::case_map_routine, case_map_routine.offset);
    put_word(record, field::case_map_routine + 2, case_map_routine.segment);
    put_text(record, field::data_list_separator, decimal == "," ? ";" : ",");
    return record;
}

} // namespace host
