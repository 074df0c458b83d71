#pragma once
// The local calendar date, for the date stamp of the save slots. Tests fix it.

struct stDxDate {
    int year = 0;
    int month = 0;  // 1..12
    int day = 0;    // 1..31
};

stDxDate DxGetLocalDate();
// Every later DxGetLocalDate returns this date; year 0 goes back to the clock.
void DxOverrideLocalDate(int year, int month, int day);
