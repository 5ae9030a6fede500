// The country record of the simulated DOS: the host locale named by the environment.
#include "country_record.h"

#include "dos_services.h"

#include <clocale>
#include <langinfo.h>

namespace host {
namespace {

// Where the simulated DOS kernel keeps its case-mapping routine.
constexpr dos::FarAddress case_map_routine = {0x13C4, 0x0116};

// The C library's texts, valid until the locale changes again.
LocaleFacts current_locale_facts() {
    const std::lconv* conventions = std::localeconv();
    LocaleFacts facts;
    facts.currency_symbol = conventions->currency_symbol;
    facts.international_currency = conventions->int_curr_symbol;
    facts.thousands_separator = conventions->thousands_sep;
    facts.decimal_separator = conventions->decimal_point;
    facts.currency_digits = conventions->frac_digits;
    facts.symbol_precedes = conventions->p_cs_precedes;
    facts.separated_by_space = conventions->p_sep_by_space;
    facts.date_format = nl_langinfo(D_FMT);
    facts.time_format = nl_langinfo(T_FMT);
    return facts;
}

// The categories the record is drawn from: localeconv's numbers and money, nl_langinfo's
// formats of date and time.
constexpr int country_categories[] = {LC_NUMERIC, LC_MONETARY, LC_TIME};

void set_country_categories(const char* locale_name) {
    for (const int category : country_categories) {
        std::setlocale(category, locale_name);
    }
}

// The locale is loaded only while its facts are read, and only the categories they come from;
// the machine itself runs in the C locale. One the host cannot load gives the C locale's facts,
// as DOS falls back on its built-in country when it cannot load a country file.
dos::CountryInfo environment_country_record() {
    for (const int category : country_categories) {
        if (std::setlocale(category, "") == nullptr) {
            set_country_categories("C");
            break;
        }
    }
    const dos::CountryInfo record = country_record(current_locale_facts(), case_map_routine);
    set_country_categories("C");
    return record;
}

} // namespace
} // namespace host

namespace dos {

// Every locale setting gives a record, so the request never fails on the host.
bool get_country_info(CountryInfo& info) {
    info = host::environment_country_record();
    return true;
}

} // namespace dos
