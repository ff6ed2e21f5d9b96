/*
 * Sets up the application, shows the main dialog and runs the event loop until it ends.
 */
#include "applicationsetup.h"
#include "corvale.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    setUpApplication();

    Corvale dialog;
    dialog.show();
    return app.exec();
}
