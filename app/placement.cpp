/*
 * Pure geometry for centring windows and for turning designed outer sizes into client sizes, plus
 * one function that applies the centring to a live widget.
 */
#include "app/placement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace billora::app {

QPoint CenteredTopLeft(QSize screen, QSize window)
{
    // C++ integer division truncates toward zero, as the rule asks.
    return { (screen.width() - window.width()) / 2, (screen.height() - window.height()) / 2 };
}

void CenterOnScreen(QWidget* window, QSize outer)
{
    QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->geometry();
    window->move(area.topLeft() + CenteredTopLeft(area.size(), outer));
}

QSize ClientSizeFor(QSize outer)
{
    // A designed 466x351 window gives a 458x324 client area.
    return { outer.width() - 8, outer.height() - 27 };
}

} // namespace billora::app
