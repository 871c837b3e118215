// The wall clock as a day number, calendar encoding, the program's own calendar
// for the date variables, and the colour byte swap.
#include "gamedata/clock.h"

#include <chrono>
#include <cmath>
#include <ctime>

#include "gamedata/errors.h"
#include "gamedata/numbers.h"

namespace qv {

namespace {

class SystemClock : public Clock {
 public:
  double now() const override {
    using namespace std::chrono;
    auto t = system_clock::now();
    std::time_t secs = system_clock::to_time_t(t);
    std::tm local{};
    localtime_r(&secs, &local);
    auto ms = duration_cast<milliseconds>(t.time_since_epoch()).count() % 1000;
    if (ms < 0) ms += 1000;
    return encodedatetime(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                          local.tm_min, local.tm_sec, static_cast<int>(ms));
  }
};

SystemClock systemclock;
Clock* current = &systemclock;

constexpr int firstday2001 = 36892;  // day number of 1 January 2001

}  // namespace

Clock& gameclock() { return *current; }

void setgameclock(Clock* c) { current = c ? c : &systemclock; }

double encodedatetime(int year, int month, int day, int hour, int minute, int second, int msec) {
  using namespace std::chrono;
  year_month_day date{std::chrono::year(year), std::chrono::month(static_cast<unsigned>(month)),
                      std::chrono::day(static_cast<unsigned>(day))};
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || !date.ok())
    throw ConvertError("invalid date " + inttostr(year) + "-" + inttostr(month) + "-" +
                       inttostr(day));
  if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 || msec < 0 ||
      msec > 999)
    throw ConvertError("invalid time " + inttostr(hour) + ":" + inttostr(minute) + ":" +
                       inttostr(second) + "." + inttostr(msec));
  constexpr sys_days epoch = sys_days{1899y / December / 30};
  double days = static_cast<double>((sys_days{date} - epoch).count());
  double fraction = (hour * 3600000.0 + minute * 60000.0 + second * 1000.0 + msec) / 86400000.0;
  // Before the epoch the fraction still counts forward from midnight, so it
  // moves away from zero with the (negative) day number.
  return days < 0 ? days - fraction : days + fraction;
}

int datepart(int kind) {
  double now = gameclock().now();
  if (!std::isfinite(now) || now < firstday2001 || now > 1e7) return 0;
  long d = static_cast<long>(std::floor(now)) - (firstday2001 - 1);  // 1 January 2001 = day 1
  int y = 2001;
  int cycle = 1;  // position of y in its four-year cycle; 4 is the leap year
  while (d > (cycle == 4 ? 366 : 365)) {
    d -= cycle == 4 ? 366 : 365;
    ++y;
    cycle = cycle == 4 ? 1 : cycle + 1;
  }
  if (kind == 1) return y;
  const int lengths[12] = {31, y % 4 == 0 ? 29 : 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  int m = 1;
  while (m < 12 && d > lengths[m - 1]) {
    d -= lengths[m - 1];
    ++m;
  }
  if (kind == 2) return m;
  if (kind == 3) return static_cast<int>(d);
  return 0;
}

int timepart(int kind) {
  double now = gameclock().now();
  if (!std::isfinite(now)) return 0;
  double fraction = std::fabs(now - std::trunc(now));
  int s = static_cast<int>(roundhalfeven(fraction * 86400));
  switch (kind) {
    case 1:
      return s / 3600;
    case 2:
      return (s / 60) % 60;
    case 3:
      return s % 60;
    default:
      return 0;
  }
}

unsigned swaprgb(unsigned c) {
  return (c & 0xFF00u) | ((c >> 16) & 0xFFu) | ((c << 16) & 0xFF0000u);
}

}  // namespace qv
