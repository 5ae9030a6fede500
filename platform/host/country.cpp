// The country record of the simulated DOS: the host locale named by the environment.
#include "country_record.h"

#include "dos_services.h"

#include <clocale>
#include <cstring>
#include <langinfo.h>

namespace host {
namespace {

// Where the simulated DOS kernel keeps its case-mapping routine.
constexpr dos::FarAddress case_map_routine = {0x13C4, 0x0116};

std::string text_or_empty(const char* text) { return text ? text : ""; }

LocaleFacts current_locale_facts() {
    const std::lconv* conventions = std::localeconv();
    LocaleFacts facts;
    facts.currency_symbol = text_or_empty(conventions->currency_symbol);
    facts.international_currency = text_or_empty(conventions->int_curr_symbol);
    facts.thousands_separator = text_or_empty(conventions->thousands_sep);
    facts.decimal_separator = text_or_empty(conventions->decimal_point);
    facts.currency_digits = conventions->frac_digits;
    facts.symbol_precedes = conventions->p_cs_precedes;
    facts.separated_by_space = conventions->p_sep_by_space;
    facts.date_format = text_or_empty(nl_langinfo(D_FMT));
    facts.time_format = text_or_empty(nl_langinfo(T_FMT));
    return facts;
}

// The locale is loaded only while its facts are read; the machine itself runs in the C locale.
// One the host cannot load gives the C locale's facts, as DOS falls back on its built-in country
// when it cannot load a country file.
LocaleFacts environment_locale_facts() {
    const std::string previous = text_or_empty(std::setlocale(LC_ALL, nullptr));
    if (std::setlocale(LC_ALL, "") == nullptr) {
        std::setlocale(LC_ALL, "C");
    }
    const LocaleFacts facts = current_locale_facts();
    std::setlocale(LC_ALL, previous.empty() ? "C" : previous.c_str());
    return facts;
}

} // namespace
} // namespace host

namespace dos {

// Every locale setting gives a record, so the request never fails on the host.
bool get_country_info(uint8_t (&buffer)[country_info_size]) {
    const host::CountryRecord record =
        host::country_record(host::environment_locale_facts(), host::case_map_routine);
    std::memcpy(buffer, record.data(), record.size());
    return true;
}

} // namespace dos
