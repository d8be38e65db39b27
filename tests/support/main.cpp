/*
 * Runs every gtest test inside a QApplication, on the offscreen platform unless one is set, with
 * fast password hashing.
 */
#include "shell/Passwords.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    SetFastPasswordHashing(true);
    return RUN_ALL_TESTS();
}
