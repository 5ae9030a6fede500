// Page 1, first line: when the program started.
#include "console.h"
#include "sections.h"

namespace sysreport {
namespace {

PROGRAM_CONSTANT char start_label[] = "Program Started : ";
// The names of days and months, each 3 letters long.
typedef char Name[4];
PROGRAM_CONSTANT Name day_names[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
PROGRAM_CONSTANT Name month_names[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                       "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
// DOS never answers a day or month outside its table. Should one come, it must not index past it.
PROGRAM_CONSTANT char unknown_name[] = "???";
PROGRAM_CONSTANT char comma_and_space[] = ", ";
PROGRAM_CONSTANT char gap_before_time[] = "     ";

// A day or month name, and the space after it.
void put_name(const Name* names, unsigned count, unsigned index) {
    put_text(index < count ? names[index] : unknown_name);
    put_char(' ');
}

} // namespace

void report_start_time() {
    put_text(start_label);
    dos::Date date;
    dos::get_date(date);
    put_name(day_names, COUNT_OF(day_names), date.day_of_week);
    put_name(month_names, COUNT_OF(month_names), date.month - 1u);
    put_dec_byte(date.day);
    put_text(comma_and_space);
    put_dec_word(date.year);
    put_text(gap_before_time);

    const dos::Time time = dos::get_time();
    put_dec_byte(time.hour);
    put_char(':');
    put_dec_byte(time.minute);
    put_char(':');
    put_dec_byte(time.second);
    // Hundredths are a fraction: 4 of them are written 04, so that they do not read as 40.
    put_char('.');
    if (time.hundredths < 10) {
        put_char('0');
    }
    put_dec_byte(time.hundredths);
    new_line();
}

} // namespace sysreport
