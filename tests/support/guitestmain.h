#ifndef CORVALE_GUITESTMAIN_H
#define CORVALE_GUITESTMAIN_H

#include "testhome.h"

#include <QApplication>
#include <QtTest>

// Runs the test object as the program runs its dialogs: inside a private TestHome made before the application object,
// in a QApplication with the program's settings. Header only, for the GUI tests.
template <typename TestObject> int runGuiTest(int argc, char *argv[])
{
    TestHome home;
    if (!home.isValid())
        return 1;
    QApplication app(argc, argv);
    useProgramSettings();
    TestObject test;
    return QTest::qExec(&test, argc, argv);
}

#define CORVALE_GUI_TEST_MAIN(TestObject)                                                                              \
    int main(int argc, char *argv[])                                                                                   \
    {                                                                                                                  \
        return runGuiTest<TestObject>(argc, argv);                                                                     \
    }

#endif
