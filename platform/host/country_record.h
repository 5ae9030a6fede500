// The country record of the simulated DOS, drawn from the facts of a host locale. The mapping is
// pure, so any locale's facts can be tried without the locale being installed.
#pragma once

#include "dos_services.h"

#include <climits>

namespace host {

// What the C library tells of a locale: localeconv() and nl_langinfo(D_FMT / T_FMT). The texts
// are the C library's own, valid while the locale stays loaded; a null one counts as empty.
struct LocaleFacts {
    const char* currency_symbol = "";        // currency_symbol
    const char* international_currency = ""; // int_curr_symbol, e.g. "EUR "
    const char* thousands_separator = "";    // thousands_sep
    const char* decimal_separator = "";      // decimal_point
    int currency_digits = CHAR_MAX;          // frac_digits; CHAR_MAX when the locale gives none
    int symbol_precedes = CHAR_MAX;          // p_cs_precedes
    int separated_by_space = CHAR_MAX;       // p_sep_by_space
    const char* date_format = "";            // D_FMT, e.g. "%m/%d/%y"
    const char* time_format = "";            // T_FMT, e.g. "%H:%M:%S"
};

// Every text field holds printable ASCII only, since a DOS code page cannot show the locale's
// UTF-8. What does not fit its field takes a stand-in:
// - currency symbol (4 characters): the international code ("EUR"), else nothing;
// - thousands separator: a right single quotation mark becomes "'", anything else a space
//   (the no-break and thin spaces that locales use);
// - decimal separator: ".";
// - date separator: the first ASCII character between the date's first two fields, else "/";
// - time separator: the same for the time, else ":".
// Facts the locale does not give (CHAR_MAX) leave their field 0: no decimal places, the symbol
// before the amount and no space. The date order is that of the date format's day, month and
// year (year first: Japan; month before day: USA; day before month: Europe; USA when neither
// shows); the clock has 12 hours when the time format holds %I, %l, %p, %P or %r. The data-list
// separator, which no locale names, is ";" where the decimal separator is "," and "," elsewhere.
dos::CountryInfo country_record(const LocaleFacts& facts, dos::FarAddress case_map_routine);

} // namespace host
