// SPDX-License-Identifier: GPL-3.0-or-later
#include "window_frame.h"

#include <QEvent>
#include <QScreen>
#include <QWidget>

namespace {

// The frame of the window framed last: the guess for the next window, since
// a window manager frames the program's windows alike.
QSize expectedFrame(0, 0);

QSize ReportedFrame(const QWidget* window) { return window->frameGeometry().size() - window->size(); }

bool FrameReported(const QWidget* window) { return ReportedFrame(window) != QSize(0, 0); }

void SetClientSize(QWidget* window, QSize size, WindowBorder border) {
    if (border == WindowBorder::Fixed) {
        window->setFixedSize(size);
    } else {
        window->resize(size);
    }
}

// Fits the client area once the window's own frame is known. X11 window
// managers report it with the move that places the framed window, after
// the show has been handled, so every move and resize until then is
// looked at.
class FrameFitter final : public QObject {
public:
    FrameFitter(QWidget* window, QSize outer, WindowBorder border)
        : QObject(window), window_(window), outer_(outer), border_(border) {
        window->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == window_ && IsGeometryNews(event->type()) && window_->isVisible() && FrameReported(window_)) {
            window_->removeEventFilter(this);
            Fit();
            deleteLater();
        }
        return false;
    }

private:
    static bool IsGeometryNews(QEvent::Type type) {
        return type == QEvent::Show || type == QEvent::Move || type == QEvent::Resize;
    }

    void Fit() {
        expectedFrame = ReportedFrame(window_);
        if (window_->frameGeometry().size() == outer_) return;
        SetClientSize(window_, outer_ - expectedFrame, border_);
        CentreOnScreen(window_);
    }

    QWidget* window_;
    QSize outer_;
    WindowBorder border_;
};

}  // namespace

void KeepOuterSize(QWidget* window, QSize outer, WindowBorder border) {
    SetClientSize(window, outer - expectedFrame, border);
    CentreOnScreen(window);
    new FrameFitter(window, outer, border);
}

QSize OuterSize(const QWidget* window) {
    if (window->isVisible() && FrameReported(window)) return window->frameGeometry().size();
    return window->size() + expectedFrame;
}

void CentreOnScreen(QWidget* window) {
    const QScreen* screen = window->screen();
    if (!screen) return;
    QRect outer(window->pos(), OuterSize(window));
    outer.moveCenter(screen->availableGeometry().center());
    window->move(outer.topLeft());
}
