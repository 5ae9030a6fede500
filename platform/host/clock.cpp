// Date and time of the simulated machine: the host's local time.
#include "dos_services.h"

#include <ctime>

namespace {

// Each call reads the host's real-time clock afresh and splits it into local calendar fields,
// keeping the nanoseconds that struct tm has no room for.
struct LocalTime {
    struct tm fields;
    long nanoseconds;
};

LocalTime local_time() {
    struct timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    LocalTime result{};
    localtime_r(&now.tv_sec, &result.fields);
    result.nanoseconds = now.tv_nsec;
    return result;
}

} // namespace

namespace dos {

void get_date(Date& date) {
    const struct tm now = local_time().fields;
    // tm_year counts from 1900 and tm_mon from 0: 95 and 2 become 1995 and 3.
    date = {static_cast<uint16_t>(now.tm_year + 1900), static_cast<uint8_t>(now.tm_mon + 1),
            static_cast<uint8_t>(now.tm_mday), static_cast<uint8_t>(now.tm_wday)};
}

Time get_time() {
    const LocalTime now = local_time();
    // Division truncates to hundredths, 0 to 99: 79,999,999 ns gives 7.
    return {static_cast<uint8_t>(now.fields.tm_hour), static_cast<uint8_t>(now.fields.tm_min),
            static_cast<uint8_t>(now.fields.tm_sec),
            static_cast<uint8_t>(now.nanoseconds / 10'000'000)};
}

} // namespace dos
