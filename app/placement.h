#pragma once
// Window placement rules, kept apart from the windows so they can be checked directly.

#include <QPoint>
#include <QSize>

class QWidget;

namespace billora::app {

// Top-left corner that centres a window of `window` pixels on a screen of `screen` pixels:
// each coordinate is (screen - window) / 2, truncated toward zero, so a window larger than
// the screen stands at a negative position (half the overhang).
QPoint CenteredTopLeft(QSize screen, QSize window);

// Moves `window` to the centred position on its screen (the primary screen when it has none).
// `outer` is the window's size with its frame; Qt's move() places the frame's corner.
void CenterOnScreen(QWidget* window, QSize outer);

// The frame our designed sizes assume around a window's client area: 4 pixels on each side
// and a 19-pixel title bar.  Designed outer sizes are turned into client sizes with it.
QSize ClientSizeFor(QSize outer);

} // namespace billora::app
