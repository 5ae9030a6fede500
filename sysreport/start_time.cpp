// Page 1, first line: when the program started.
#include "console.h"
#include "sections.h"

namespace sysreport {
namespace {

constexpr Text start_label = "Program Started : $";
constexpr Text<5> day_names[] = {"Sun$", "Mon$", "Tue$", "Wed$", "Thu$", "Fri$", "Sat$"};
constexpr Text<5> month_names[] = {"Jan$", "Feb$", "Mar$", "Apr$", "May$", "Jun$",
                                   "Jul$", "Aug$", "Sep$", "Oct$", "Nov$", "Dec$"};
// DOS never answers a day or month outside its table; should one come, it must not index past it.
constexpr Text<5> unknown_name = "???$";
constexpr int gap_before_time = 5;

template <size_t Count> void put_name(const Text<5> (&names)[Count], unsigned index) {
    put_text(index < Count ? names[index] : unknown_name);
}

} // namespace

void report_start_time() {
    put_text(start_label);
    const dos::Date date = dos::get_date();
    put_name(day_names, date.day_of_week);
    put_char(' ');
    put_name(month_names, date.month - 1u);
    put_char(' ');
    put_dec_byte(date.day);
    put_char(',');
    put_char(' ');
    put_dec_word(date.year);
    for (int i = 0; i < gap_before_time; ++i) {
        put_char(' ');
    }

    const dos::Time time = dos::get_time();
    put_dec_byte(time.hour);
    put_char(':');
    put_dec_byte(time.minute);
    put_char(':');
    put_dec_byte(time.second);
    put_char('.');
    put_dec_byte(time.hundredths);
    new_line();
}

} // namespace sysreport
