#ifndef CORVALE_WINDOWPLACEMENT_H
#define CORVALE_WINDOWPLACEMENT_H

#include <QPoint>
#include <QSize>

// Side of the square main window: 0.85 of the desktop's height, truncated toward zero.
int squareWindowSide(int desktopHeight);

// Top-left corner that centres a window of the given size on the desktop; may be negative when the
// window is larger than the desktop.
QPoint centredWindowPosition(const QSize &desktop, const QSize &window);

#endif
