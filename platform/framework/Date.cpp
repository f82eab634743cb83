#include "platform/framework/Date.h"

#include <QDateTime>

#include <cmath>
#include <regex>

#include "platform/core/Exceptions.h"

namespace {

// 1904-01-01 00:00:00 to 1970-01-01 00:00:00.
constexpr double kEpochTo1970 = 2082844800.0;

qint64 WholeSeconds(double seconds) { return static_cast<qint64>(std::floor(seconds)); }

QDateTime LocalAt(double secondsSince1970) {
  return QDateTime::fromSecsSinceEpoch(WholeSeconds(secondsSince1970), Qt::LocalTime);
}

qint64 OffsetAt(qint64 secondsSince1970) {
  return QDateTime::fromSecsSinceEpoch(secondsSince1970, Qt::LocalTime).offsetFromUtc();
}

// The moment at which the local wall clock shows `date` and `time`. The C
// library's answer for a wall clock shown twice, or skipped, depends on the
// calls before it; here a wall clock shown twice gets its first moment, and
// one skipped is read at the offset in force before the change (so it moves
// forward by the change).
double MomentOfWallClock(QDate date, QTime time) {
  const qint64 wall = QDateTime(date, time, Qt::UTC).toSecsSinceEpoch();
  const qint64 guess = QDateTime(date, time, Qt::LocalTime).toSecsSinceEpoch();
  const qint64 before = OffsetAt(guess - 86400);
  bool found = false;
  qint64 best = 0;
  for (qint64 offset : {before, OffsetAt(guess), OffsetAt(guess + 86400)}) {
    const qint64 moment = wall - offset;
    if (moment + OffsetAt(moment) != wall) continue;
    if (!found || moment < best) best = moment;
    found = true;
  }
  return static_cast<double>(found ? best : wall - before);
}

}  // namespace

Date::Date() : secondsSince1970_(static_cast<double>(QDateTime::currentMSecsSinceEpoch()) / 1000.0) {}

std::string Date::SQLDateTime() const {
  return LocalAt(secondsSince1970_).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toStdString();
}

void Date::SetSQLDateTime(const std::string& text) {
  static const std::regex form(R"((\d{4})-(\d{2})-(\d{2}) (\d{2}):(\d{2}):(\d{2}))");
  std::smatch m;
  if (!std::regex_match(text, m, form)) throw UnsupportedFormatException("Unsupported date format: " + text + ".");
  QDate date(std::stoi(m[1]), std::stoi(m[2]), std::stoi(m[3]));
  QTime time(std::stoi(m[4]), std::stoi(m[5]), std::stoi(m[6]));
  if (!date.isValid() || !time.isValid()) throw UnsupportedFormatException("Unsupported date format: " + text + ".");
  secondsSince1970_ = MomentOfWallClock(date, time);
}

double Date::TotalSeconds() const {
  const double whole = std::floor(secondsSince1970_);
  return kEpochTo1970 + whole + LocalAt(secondsSince1970_).offsetFromUtc() + (secondsSince1970_ - whole);
}

void Date::SetTotalSeconds(double seconds) {
  const double wall = seconds - kEpochTo1970;
  const double whole = std::floor(wall);
  // The wall clock's fields, read as if it were UTC.
  QDateTime fields = QDateTime::fromSecsSinceEpoch(static_cast<qint64>(whole), Qt::UTC);
  secondsSince1970_ = MomentOfWallClock(fields.date(), fields.time()) + (wall - whole);
}

double Date::GMTOffset() const { return LocalAt(secondsSince1970_).offsetFromUtc() / 3600.0; }
