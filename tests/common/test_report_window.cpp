/*
 * Checks that SetReportWindow, after Reset, turns window buttons on and sets window state 2.
 */
#include "platform/report/ReportControl.h"

#include <gtest/gtest.h>

TEST(ReportWindow, SetReportWindowShowsEveryButtonMaximised)
{
    report::ReportControl cr;
    cr.WindowShowButtons = false;
    cr.WindowState = 1;
    cr.Reset();
    SetReportWindow(cr);
    EXPECT_TRUE(cr.WindowShowButtons);
    EXPECT_EQ(cr.WindowState, 2);
}
