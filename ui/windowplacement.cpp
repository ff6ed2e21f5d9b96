#include "windowplacement.h"

int squareWindowSide(int desktopHeight)
{
    return static_cast<int>(desktopHeight * 0.85);
}

QPoint centredWindowPosition(const QSize &desktop, const QSize &window)
{
    // Integer division truncates toward zero, also for a window wider than the desktop.
    return QPoint((desktop.width() - window.width()) / 2, (desktop.height() - window.height()) / 2);
}
