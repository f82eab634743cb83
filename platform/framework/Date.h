// The framework's date: a moment, read and set as local wall-clock time.
// Local time is the C library's (TZ, else the system zone).
#pragma once

#include <string>

class Date {
 public:
  // The current moment.
  Date();

  // The local wall clock as "YYYY-MM-DD HH:MM:SS".
  std::string SQLDateTime() const;
  // Sets the moment whose local wall clock reads `text`; any other form, or a
  // day or time that does not exist, raises UnsupportedFormatException.
  void SetSQLDateTime(const std::string& text);

  // Local wall-clock seconds since 1904-01-01 00:00:00 (wall clock, so one
  // day is always 86400 seconds apart, across daylight-saving changes too).
  double TotalSeconds() const;
  // A wall clock shown twice gets its first moment; one skipped by a change
  // to summer time moves forward by the change.
  void SetTotalSeconds(double seconds);

  // The offset from UTC in hours (with a fraction for half-hour zones) in
  // force at this moment.
  double GMTOffset() const;

 private:
  double secondsSince1970_;  // the moment, UTC
};
