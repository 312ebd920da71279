#pragma once

namespace orbital {

// Julian Day of 0 h UT on the date, less 1/24 day. Julian calendar before
// 15 October 1582, Gregorian from then on; months and days outside the
// calendar count on linearly. Finite for every int input.
double JulianDay(int year,   // astronomical year (year 0 exists)
                 int month,  // 1..12 in the calendar, any value accepted
                 int day);   // 1..31 in the calendar, any value accepted

// Brings a date whose day has just moved by one back into the Gregorian calendar.
void RollDate(int& day, int& month, int& year);

}  // namespace orbital
